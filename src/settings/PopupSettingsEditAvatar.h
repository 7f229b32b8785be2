#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;

// One cell of the avatar strip of the name and avatar editor: a default
// avatar, downloaded (or taken from the device) and shown centred.
class PopupSettingsEditAvatar : public Component {
  public:
    std::string TypeName() const override { return "PopupSettingsEditAvatar"; }

    Image* avatar = nullptr;

    void Bind(FieldBinder& binder) override;
    // Shows the avatar of image reference `reference`; a picture that cannot
    // be had leaves the cell empty with a warning.
    void Show(const std::string& reference);

  private:
    Lifetime lifetime_;
};

}  // namespace twinsight
