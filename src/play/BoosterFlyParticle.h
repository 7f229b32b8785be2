#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class ParticleEmitter;
class Payload;

// A trail of sparkles from a booster button to the difference it aims at:
// yellow for the hint, ice blue for the others.
class BoosterFlyParticle : public Component {
  public:
    std::string TypeName() const override { return "BoosterFlyParticle"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnUseBooster(const Payload* payload);
    Routine Fly(Vec3 from, Vec3 to);
    ParticleEmitter* Emitter() const;
};

}  // namespace twinsight
