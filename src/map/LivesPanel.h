#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Text;

// The hearts of the map's top bar: how many lives the player has, the time
// to the next one, or the countdown of unlimited lives. It is also the one
// place where lives come back over time: while a lives panel is shown it
// grants every full regeneration period that has passed, so a player
// returning from a match gets all of them on the first frame of the map.
class LivesPanel : public Component {
  public:
    std::string TypeName() const override { return "LivesPanel"; }
    void Bind(FieldBinder& binder) override;

    // The heart count's font sizes: a number, and the wider "∞".
    static constexpr float kCountFont = 34.0f;
    static constexpr float kInfinityFont = 52.0f;
    // How far the full-lives message slides down, in world units.
    static constexpr float kMessageDrop = 0.4f;

    Button* button = nullptr;
    Text* timerLabel = nullptr;
    Text* heartCount = nullptr;
    Text* fullLivesMessage = nullptr;
    bool buttonEnabled = true;

    // One frame's timer and regeneration step (also run by Update).
    void Tick();
    // Shows what the panel shows in the given texts, either may be null:
    // the heart count and the time to the next life or "Full", or "∞" and
    // the time left of unlimited lives. The panel's copies (the shop's
    // counter) show the same this way; only the panel grants lives.
    static void ShowLives(Text* count, Text* timer);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Tick(); }
    void OnScreenResized() override;

  private:
    void OnLives();
    void OnPress();
    void ShowFullMessage();
    // Grants the lives of every full period since the last one.
    void Regenerate();
    // Seconds since the regeneration clock started (never negative).
    static std::int64_t SinceLastLife();

    Vec3 messageRest_{};
    bool wired_ = false;
};

}  // namespace twinsight
