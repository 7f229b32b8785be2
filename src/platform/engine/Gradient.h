#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace twinsight {

// Fills the view's rectangle with a two-colour gradient running from
// `from` to `to` along `angle` degrees (0: left to right, 90: bottom to top).
// Template properties: {"type": "Gradient", "from": colour, "to": colour,
// "angle": 0 (degrees), "cornerRadius": 0}.
class Gradient : public Component {
  public:
    std::string TypeName() const override { return "Gradient"; }

    Color from = Color::Rgb(0x55A9FF);
    Color to = Color::Rgb(0xC3FF74);
    float angle = 0.0f;
    float cornerRadius = 0.0f;

    // The colour at a point of the rectangle given in 0..1 on each axis.
    Color At(float u, float v) const;
    bool Configure(const nlohmann::json& properties, std::string& error) override;
};

}  // namespace twinsight
