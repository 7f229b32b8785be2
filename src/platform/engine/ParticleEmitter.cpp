/*
 * Simulates particles in a fixed pool allocated in Awake, where a dead entry is a free slot. Each
 * Update first moves the emitter along its path, then ages and moves the living particles, and
 * last emits new ones, so these start at the emitter's new place and can reuse slots freed in the
 * same frame. Emission stops when the pool is full rather than growing it. Configure fills the
 * settings, the colour gradient and the path from template properties.
 */
#include "platform/engine/ParticleEmitter.h"

#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

// Stops beyond the capacity of the array are dropped. ColorAt scans them in the order given, so
// they should come with ascending t.
void ParticleEmitter::SetColorOverLifetime(std::vector<Stop> stops) {
    stopCount_ = 0;
    for (const auto& s : stops) {
        if (stopCount_ == static_cast<int>(stops_.size())) break;
        stops_[static_cast<size_t>(stopCount_++)] = s;
    }
}

// Without stops a particle is white and fades out linearly. Otherwise the end colours hold outside
// the stops, and between stops at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
Color ParticleEmitter::ColorAt(float t) const {
    if (stopCount_ == 0) return Color{1, 1, 1, 1 - t};
    if (t <= stops_[0].t) return stops_[0].color;
    for (int i = 1; i < stopCount_; ++i) {
        const Stop& a = stops_[static_cast<size_t>(i - 1)];
        const Stop& b = stops_[static_cast<size_t>(i)];
        if (t <= b.t) {
            const float span = b.t - a.t;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.t) / span : 1.0f);
        }
    }
    return stops_[static_cast<size_t>(stopCount_ - 1)].color;
}

void ParticleEmitter::Awake() {
    if (maxParticles < 0) maxParticles = 0;
    particles_.assign(static_cast<size_t>(maxParticles), Particle{});
    // Different emitters should not throw identical sprays.
    seed_ ^= static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4);
    // Zero would stay zero through the shifts and XORs of Random01, which would then return 0
    // forever.
    if (seed_ == 0) seed_ = 1;
}

// A xorshift generator. The low 24 bits fit a float exactly, so the result can be 0 but stays
// below 1.
float ParticleEmitter::Random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Takes the first free slot; with none left the particle is silently skipped.
void ParticleEmitter::Emit() {
    for (auto& p : particles_) {
        if (p.alive) continue;
        const Vec2 origin = GetView()->LocalToCanvas().Apply({0, 0});
        // Spread is the full width of the fan: direction 90 with spread 60 gives angles from 60 to
        // 120 degrees.
        const float angle = (direction + (Random01() - 0.5f) * spread) * 3.14159265f / 180.0f;
        // Varies the speed between 60% and 100%, so 120 gives 72 to 120. The life below varies
        // between 80% and 120%.
        const float v = speed * (0.6f + 0.4f * Random01());
        p = Particle{origin,
                     {std::cos(angle) * v, std::sin(angle) * v},
                     0.0f,
                     lifetime * (0.8f + 0.4f * Random01()),
                     true};
        return;
    }
}

void ParticleEmitter::Burst(int count) {
    for (int i = 0; i < count; ++i) Emit();
}

int ParticleEmitter::AliveCount() const {
    int n = 0;
    for (const auto& p : particles_) n += p.alive ? 1 : 0;
    return n;
}

void ParticleEmitter::FollowPath(float dt) {
    if (path.empty() || pathDuration <= 0) return;
    pathTime_ = std::fmod(pathTime_ + dt, pathDuration);
    // Each point starts a segment of equal duration, and the last leads back to the first. With 4
    // points over 8 seconds, time 3 gives 1.5: halfway from point 1 to point 2.
    const float at = pathTime_ / pathDuration * static_cast<float>(path.size());
    const size_t i = static_cast<size_t>(at) % path.size();
    const Vec2 a = path[i], b = path[(i + 1) % path.size()];
    const Vec2 p = Vec2::Lerp(a, b, at - std::floor(at));
    GetView()->Rect().localPosition.x = p.x;
    GetView()->Rect().localPosition.y = p.y;
}

void ParticleEmitter::Update() {
    const float dt = static_cast<float>(GameTime::Main().DeltaTime());
    FollowPath(dt);
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        // Velocity changes before position, so gravity already acts on this step's movement.
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Particles already in flight have been updated above, so switching emission off lets them
    // live out their time.
    if (!emitting || lifetime <= 0) return;
    // Carries the fraction of a particle between frames: at rate 20 and 60 frames per second each
    // frame adds a third, so about every third frame emits one.
    carry_ += rate * dt;
    while (carry_ >= 1.0f) {
        carry_ -= 1.0f;
        Emit();
    }
}

bool ParticleEmitter::Configure(const nlohmann::json& p, std::string& error) {
    if (!JsonProps::Number(p, "rate", rate, error) ||
        !JsonProps::Number(p, "lifetime", lifetime, error) ||
        !JsonProps::Number(p, "speed", speed, error) ||
        !JsonProps::Number(p, "direction", direction, error) ||
        !JsonProps::Number(p, "spread", spread, error) ||
        !JsonProps::Number(p, "gravity", gravity, error) ||
        !JsonProps::Number(p, "startSize", startSize, error) ||
        !JsonProps::Number(p, "endSize", endSize, error) ||
        !JsonProps::Int(p, "maxParticles", maxParticles, error) ||
        !JsonProps::Bool(p, "emitting", emitting, error) ||
        !JsonProps::Text(p, "sprite", sprite, error) ||
        !JsonProps::Number(p, "pathDuration", pathDuration, error))
        return false;
    if (maxParticles > 10000) {
        error = "maxParticles must be at most 10000";
        return false;
    }
    if (auto it = p.find("colors"); it != p.end()) {
        if (!it->is_array()) {
            error = "colors must be a list of {\"t\": 0..1, \"color\": ...}";
            return false;
        }
        // Collected apart from the live gradient, so a bad entry leaves the previous colours in
        // place.
        std::vector<Stop> stops;
        for (const auto& s : *it) {
            Stop stop{0, {}};
            if (!s.is_object() || !JsonProps::Number(s, "t", stop.t, error) ||
                !JsonProps::Colour(s, "color", stop.color, error)) {
                // An entry that is not an object never reaches the readers, so no message has been
                // set yet.
                if (error.empty()) error = "colors must be a list of {\"t\": 0..1, \"color\": ...}";
                return false;
            }
            stops.push_back(stop);
        }
        SetColorOverLifetime(std::move(stops));
    }
    if (auto it = p.find("path"); it != p.end()) {
        if (!it->is_array()) {
            error = "path must be a list of [x, y]";
            return false;
        }
        // A present key replaces the old path, and an empty list makes FollowPath leave the view
        // where it is.
        path.clear();
        for (const auto& pt : *it) {
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
                error = "path must be a list of [x, y]";
                return false;
            }
            path.push_back({pt[0].get<float>(), pt[1].get<float>()});
        }
    }
    return true;
}

}  // namespace twinsight
