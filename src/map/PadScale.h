#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// Fits a panel of the map to tablet-shaped screens. The canvas is always
// 750 units high, so on a 4:3 screen it is much narrower than on a phone
// and the side columns would crowd the island: there the view is scaled by
// `scale` and moved by `offset` (canvas units); on other screens it keeps
// its layout. Follows the screen as it changes.
class PadScale : public Component {
  public:
    std::string TypeName() const override { return "PadScale"; }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    float scale = 0.8f;
    Vec2 offset{0, 0};

  protected:
    void Awake() override;
    void Update() override;
    void OnScreenResized() override { Update(); }

  private:
    Vec2 restScale_{1, 1};
    Vec3 restPosition_{};
};

}  // namespace twinsight
