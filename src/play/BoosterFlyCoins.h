#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Payload;
class Text;

// The price flying off a booster button bought with coins ("-100").
class BoosterFlyCoins : public Component {
  public:
    std::string TypeName() const override { return "BoosterFlyCoins"; }
    void Bind(FieldBinder& binder) override;

    Text* flyValue = nullptr;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnUseBooster(const Payload* payload);
    Routine Fly(Vec3 from, int price);
    void Park();
};

}  // namespace twinsight
