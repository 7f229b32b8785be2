#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

// Emits small particles from its view's pivot: `rate` per second (plus
// bursts), each living `lifetime` seconds, flying out at `speed` within
// `spread` degrees around `direction`, pulled by `gravity`, growing from
// `startSize` to `endSize` and coloured by a colour-over-lifetime gradient
// of up to four stops. The emitter itself can travel along a path of local
// points (looping). Particles live in canvas space in a pool sized once, so
// a running emitter does not allocate.
// Template properties: {"type": "ParticleEmitter", "rate": 20, "lifetime":
// 1, "speed": 120, "direction": 90, "spread": 360, "gravity": 0,
// "startSize": 16, "endSize": 4, "maxParticles": 128 (at most 10000),
// "emitting": true, "sprite": "" (a soft dot), "colors": [{"t": 0..1,
// "color": colour}, ...], "path": [[x, y], ...], "pathDuration": seconds}.
class ParticleEmitter : public Component {
  public:
    struct Particle {
        Vec2 position;  // canvas units
        Vec2 velocity;
        float age = 0;
        float life = 0;
        bool alive = false;
    };
    struct Stop {
        float t;
        Color color;
    };

    std::string TypeName() const override { return "ParticleEmitter"; }

    float rate = 20.0f;
    float lifetime = 1.0f;
    float speed = 120.0f;
    float direction = 90.0f;
    float spread = 360.0f;
    float gravity = 0.0f;
    float startSize = 16.0f;
    float endSize = 4.0f;
    int maxParticles = 128;
    bool emitting = true;
    std::string sprite;      // "" draws soft round dots
    std::vector<Vec2> path;  // local positions to travel through
    float pathDuration = 0.0f;

    void SetColorOverLifetime(std::vector<Stop> stops);
    Color ColorAt(float t) const;
    // Emits `count` particles at once.
    void Burst(int count);
    int AliveCount() const;
    const std::vector<Particle>& Particles() const { return particles_; }
    float SizeAt(float t) const { return startSize + (endSize - startSize) * t; }

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Emit();
    float Random01();
    void FollowPath(float dt);

    std::vector<Particle> particles_;
    std::array<Stop, 4> stops_{};
    int stopCount_ = 0;
    float carry_ = 0.0f;
    float pathTime_ = 0.0f;
    std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace twinsight
