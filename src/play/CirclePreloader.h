#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

// A spinning waiting indicator.
class CirclePreloader : public Component {
  public:
    std::string TypeName() const override { return "CirclePreloader"; }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    float rotateSpeed = 200.0f;  // degrees per second

  protected:
    void Update() override;
};

}  // namespace twinsight
