#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// The gear of the map's top bar: opens the settings popup. The button is
// the Button on the same view; the notification dot is left to others.
class SettingsButton : public Component {
  public:
    std::string TypeName() const override { return "SettingsButton"; }
    void Bind(FieldBinder& binder) override;

    View* notificationDot = nullptr;

  protected:
    void Awake() override;
};

}  // namespace twinsight
