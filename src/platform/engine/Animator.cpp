/*
 * Plays one named animation at a time by moving the view's rect between a rest pose and the
 * animation's targets. SetTrigger records the rest pose, Update advances the clock and passes
 * Apply the elapsed fraction of the length, and Fire reports "mid" and "end". Listeners run inside
 * Fire, so current_ may have changed when it returns.
 */
#include "platform/engine/Animator.h"

#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

// A set duration wins over the frame rate: 6 frames at 12 fps last 0.5 s, but with a duration of 2
// they spread over 2 s. A length of 0 finishes at the next Update.
float Animator::Length(const Animation& a) const {
    if (a.duration > 0) return a.duration;
    if (!a.frames.empty() && a.fps > 0) return static_cast<float>(a.frames.size()) / a.fps;
    return 0.0f;
}

bool Animator::SetTrigger(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return false;
    // Must come before the base values are read below. Otherwise a trigger halfway through a scale
    // from 1 to 2 would take 1.5 as the rest size, and repeated triggers would keep growing the
    // view.
    if (!current_.empty()) Apply(animations_[current_], 0.0f);  // back to rest first
    current_ = name;
    loopOverride_ = it->second.loop;
    elapsed_ = 0.0f;
    midFired_ = false;
    const RectTransform& r = GetView()->Rect();
    baseScale_ = r.localScale;
    baseRotation_ = r.localRotation;
    basePosition_ = r.localPosition;
    Apply(it->second, 0.0f);
    return true;
}

bool Animator::SetAnimation(const std::string& name, bool loop) {
    if (!SetTrigger(name)) return false;
    loopOverride_ = loop;
    return true;
}

void Animator::Stop() {
    // The view keeps the pose it has reached, and the next trigger takes that as its rest pose.
    current_.clear();
}

void Animator::Apply(const Animation& a, float t) {
    View* v = GetView();
    if (!a.frames.empty()) {
        // The cap is for t = 1: of 4 frames, t = 0.5 shows index 2, while t = 1 would give 4 and
        // is held at 3.
        const size_t i = std::min(a.frames.size() - 1, static_cast<size_t>(t * a.frames.size()));
        if (Image* image = v->GetComponent<Image>()) {
            const std::string& frame = a.frames[i];
            image->SetSprite(skin_.empty() ? frame : skin_ + "/" + frame);
        }
    }
    // With pingPong, k climbs to 1 at t = 0.5 and falls back to 0 at the end, so t = 0.75 gives
    // 0.5.
    const float k = a.pingPong ? (t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f) : t;
    RectTransform& r = v->Rect();
    if (a.hasScale)
        r.localScale =
            Vec2::Lerp(baseScale_, {baseScale_.x * a.scale.x, baseScale_.y * a.scale.y}, k);
    if (a.rotateBy != 0) r.localRotation = baseRotation_ + a.rotateBy * k;
    if (a.moveBy.x != 0 || a.moveBy.y != 0) {
        r.localPosition.x = basePosition_.x + a.moveBy.x * k;
        r.localPosition.y = basePosition_.y + a.moveBy.y * k;
    }
}

void Animator::Fire(const std::string& event) {
    // Copied so that later listeners still get this name when an earlier one changes current_.
    const std::string name = current_;
    auto listeners = listeners_;  // a listener may add others
    for (auto& l : listeners)
        if (l) l(name, event);
}

void Animator::Update() {
    if (current_.empty()) return;
    const Animation& a = animations_[current_];
    const float length = Length(a);
    elapsed_ += static_cast<float>(GameTime::Main().DeltaTime());
    const float t = length > 0 ? std::fmin(elapsed_ / length, 1.0f) : 1.0f;
    Apply(a, t);
    // Because t stops at 1, a mid above 1 never fires. One long frame can fire both "mid" and
    // "end", in that order.
    if (!midFired_ && t >= a.mid) {
        midFired_ = true;
        Fire("mid");
        if (current_.empty()) return;
    }
    if (t >= 1.0f) {
        const std::string finished = current_;
        Fire("end");
        if (current_ != finished) return;  // a listener started another
        if (loopOverride_ && length > 0) {
            // Carries the overshoot into the next round: 1.1 s of a 1 s loop goes on from 0.1 s.
            elapsed_ = std::fmod(elapsed_, length);
            midFired_ = false;
        } else {
            current_.clear();
        }
    }
}

// Adds to the animations already present and replaces those of the same name. After an error, the
// ones read before it stay.
bool Animator::Configure(const nlohmann::json& p, std::string& error) {
    auto it = p.find("animations");
    if (it == p.end()) return true;
    if (!it->is_object()) {
        error = "animations must be an object of name → animation";
        return false;
    }
    for (const auto& [name, spec] : it->items()) {
        if (!spec.is_object()) {
            error = "animation " + name + " must be an object";
            return false;
        }
        Animation a;
        if (auto frames = spec.find("frames"); frames != spec.end()) {
            if (!frames->is_array()) {
                error = "animation " + name + ": frames must be a list of sprite paths";
                return false;
            }
            for (const auto& f : *frames)
                if (f.is_string()) a.frames.push_back(f.get<std::string>());
        }
        // Presence alone counts: a given [1, 1] holds the view at its rest scale, while no scale
        // leaves localScale untouched.
        if (spec.contains("scale")) a.hasScale = true;
        if (!JsonProps::Number(spec, "fps", a.fps, error) ||
            !JsonProps::Number(spec, "duration", a.duration, error) ||
            !JsonProps::Number(spec, "mid", a.mid, error) ||
            !JsonProps::Bool(spec, "loop", a.loop, error) ||
            !JsonProps::Bool(spec, "pingPong", a.pingPong, error) ||
            !JsonProps::Vector2(spec, "scale", a.scale, error) ||
            !JsonProps::Number(spec, "rotateBy", a.rotateBy, error) ||
            !JsonProps::Vector2(spec, "moveBy", a.moveBy, error)) {
            error = "animation " + name + ": " + error;
            return false;
        }
        animations_[name] = std::move(a);
    }
    return true;
}

}  // namespace twinsight
