/*
 * Sends a particle emitter in a straight line from the used button to its target. OnUse drops a
 * use that lacks either end, then plays the sound, sets the colour and starts Fly, which switches
 * the emitter on for the move and off at its end.
 */
#include "play/BoosterFlyParticle.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Payload.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(BoosterFlyParticle)

ParticleEmitter* BoosterFlyParticle::Emitter() const {
    return GetView()->GetComponentInChildren<ParticleEmitter>();
}

void BoosterFlyParticle::Awake() {
    if (ParticleEmitter* emitter = Emitter()) emitter->emitting = false;
}

void BoosterFlyParticle::OnUse(Vec3 from, const Payload& payload) {
    const auto target = payload.GetOptionalVector3("targetPosition");
    // Two levels of optional: the key may be absent, or present without a position in it.
    const Vec3 to = target && *target ? **target : Vec3{};
    const auto none = [](Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; };
    // The zero vector stands for "no position", so a use without a target ends here, before the
    // sound.
    if (none(from) || none(to)) return;
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::fly_booster, 1.0f);
    if (ParticleEmitter* emitter = Emitter()) {
        const bool hint = payload.GetString("booster").value_or("") == "hint";
        const Color start = hint ? Color::Rgb(0xFFF600) : Color::Rgb(0x3579A0);
        emitter->SetColorOverLifetime({{0.0f, start}, {1.0f, Color{1, 1, 1, 0}}});
    }
    StartRoutine(Fly(from, to));
}

Routine BoosterFlyParticle::Fly(Vec3 from, Vec3 to) {
    ParticleEmitter* emitter = Emitter();
    // Emission stops before the jump to the button and resumes 0.1 seconds later, so no sparkles
    // are strewn along the way from the previous place.
    if (emitter) emitter->emitting = false;
    PlaceAt(from);
    co_await WaitSeconds(0.1);
    if (emitter) emitter->emitting = true;
    Tweens::Main()
        .Move(GetView(), {to.x, to.y, 0}, 0.5)
        .SetEase(Ease::Linear)
        .OnComplete([emitter] {
            if (emitter) emitter->emitting = false;
        });
}

}  // namespace twinsight
