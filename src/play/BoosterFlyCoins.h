#pragma once

#include "play/BoosterUseFlight.h"

namespace twinsight {

class Text;

// The price flying off a booster button bought with coins ("-100").
class BoosterFlyCoins : public BoosterUseFlight {
  public:
    std::string TypeName() const override { return "BoosterFlyCoins"; }
    void Bind(FieldBinder& binder) override;

    Text* flyValue = nullptr;

  protected:
    void Awake() override;
    void OnUse(Vec3 from, const Payload& payload) override;

  private:
    Routine Fly(Vec3 from, int price);
    void Park();
};

}  // namespace twinsight
