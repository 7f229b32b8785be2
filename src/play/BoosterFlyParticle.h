#pragma once

#include "play/BoosterUseFlight.h"

namespace twinsight {

class ParticleEmitter;

// A trail of sparkles from a booster button to the difference it aims at:
// yellow for the hint, ice blue for the others.
class BoosterFlyParticle : public BoosterUseFlight {
  public:
    std::string TypeName() const override { return "BoosterFlyParticle"; }

  protected:
    void Awake() override;
    void OnUse(Vec3 from, const Payload& payload) override;

  private:
    Routine Fly(Vec3 from, Vec3 to);
    ParticleEmitter* Emitter() const;
};

}  // namespace twinsight
