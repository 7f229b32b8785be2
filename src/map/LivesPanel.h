#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "ui/CounterPanel.h"

namespace twinsight {

class Button;
class Text;

// The hearts of the map's top bar: how many lives the player has, the time
// to the next one, or the countdown of unlimited lives. It is also the one
// place where lives come back over time: while a lives panel is shown it
// grants every full regeneration period that has passed, so a player
// returning from a match gets all of them on the first frame of the map.
class LivesPanel : public CounterPanel {
  public:
    LivesPanel();
    std::string TypeName() const override { return "LivesPanel"; }
    void Bind(FieldBinder& binder) override;

    // How far the full-lives message slides down, in world units.
    static constexpr float kMessageDrop = 0.4f;

    Button* button = nullptr;
    Text* timerLabel = nullptr;
    Text* heartCount = nullptr;
    Text* fullLivesMessage = nullptr;
    bool buttonEnabled = true;

    // One frame's timer and regeneration step (also run by Update).
    void Tick();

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

    Vec3 messageRest_{};
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
