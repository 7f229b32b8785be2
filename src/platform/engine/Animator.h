#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

// Named animations of a view, played by trigger: a sprite sequence (frames
// shown on the view's Image at `fps`) and/or a motion (scale to, rotate by,
// move by; optionally there and back), lasting `duration` seconds, with a
// "mid" event at `mid` (a fraction of the duration) and an "end" event when
// it finishes. Skins swap a prefix of the frame paths. The game's former
// skeletal animations are made of these, with the same names and events.
// Template properties: {"type": "Animator", "animations": {"<name>":
// {"frames": ["Images/...", ...], "fps": 12, "duration": 0, "mid": 0.5,
// "loop": false, "pingPong": false, "scale": [x, y], "rotateBy": degrees,
// "moveBy": [x, y]}, ...}}.
class Animator : public Component {
  public:
    struct Animation {
        std::vector<std::string> frames;
        float fps = 12.0f;
        float duration = 0.0f;  // 0: as long as the frames take
        float mid = 0.5f;
        bool loop = false;
        bool pingPong = false;
        bool hasScale = false;
        Vec2 scale{1, 1};
        float rotateBy = 0.0f;
        Vec2 moveBy{0, 0};
    };
    using Listener = std::function<void(const std::string& animation, const std::string& event)>;

    std::string TypeName() const override { return "Animator"; }

    void Add(const std::string& name, Animation animation) {
        animations_[name] = std::move(animation);
    }
    bool Has(const std::string& name) const { return animations_.count(name) > 0; }
    // Plays `name` from its start (a missing name is ignored and returns false).
    bool SetTrigger(const std::string& name);
    bool SetAnimation(const std::string& name, bool loop);
    void SetSkin(const std::string& skin) { skin_ = skin; }
    const std::string& Skin() const { return skin_; }
    const std::string& Current() const { return current_; }
    bool IsPlaying() const { return !current_.empty(); }
    void Stop();
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Update() override;

  private:
    void Apply(const Animation& a, float t);
    void Fire(const std::string& event);
    float Length(const Animation& a) const;

    std::map<std::string, Animation> animations_;
    std::vector<Listener> listeners_;
    std::string current_;
    std::string skin_;
    bool loopOverride_ = false;
    float elapsed_ = 0.0f;
    bool midFired_ = false;
    Vec2 baseScale_{1, 1};
    float baseRotation_ = 0.0f;
    Vec3 basePosition_{};
};

}  // namespace twinsight
