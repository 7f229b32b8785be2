#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;

// The player's avatar on the map; a tap opens the settings. The picture
// follows the profile's avatar and name changes.
class UserPanel : public Component {
  public:
    std::string TypeName() const override { return "UserPanel"; }
    void Bind(FieldBinder& binder) override;

    Button* button = nullptr;
    Image* UserImage = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Refresh();
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
