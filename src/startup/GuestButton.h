#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/cloud/CloudResult.h"
#include "platform/engine/Component.h"

namespace twinsight {

// The sign-in screen's guest button. The guest account belongs to this
// installation: its e-mail address is the installation's device id at the
// guest mail domain, its password the guest password of the settings. The
// first press on a device finds no such account (code 14) and creates it;
// every later one signs in to the same account.
class GuestButton : public Component {
  public:
    std::string TypeName() const override { return "GuestButton"; }

    void onPressGuest();

    // The guest account's address for this installation.
    static std::string GuestEmail();
    // The code of the first account-service error of a failure; 1 when none.
    static int getErrorCode(const CloudResult& failure);

  protected:
    void Awake() override;

  private:
    void Success();
    void Failure(const char* line);
    Lifetime lifetime_;
};

}  // namespace twinsight
