#pragma once

#include <vector>

#include "core/Subscription.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class ScoreCounter;
class Text;

// The lives timer, opened from the map when the player has fewer than five
// lives: the time to the next life and a full refill for 100 coins. Its
// title says "no lives left" only when none is left.
class PopupTimePenality : public PopupBase {
  public:
    static constexpr int kRefillPrice = 100;
    static constexpr int kRefillLives = 5;

    std::string TypeName() const override { return "PopupTimePenality"; }
    void Bind(FieldBinder& binder) override;

    // "mm:ss" to the next life, from the last lost life's time.
    static std::string TimeToNextLife(std::int64_t now, std::int64_t lastLoseLiveTime);

    Text* title = nullptr;
    Text* message = nullptr;
    Text* timerLabel = nullptr;
    ScoreCounter* livesCount = nullptr;
    Button* buttonPay = nullptr;
    Button* buttonClose = nullptr;
    Text* button_prefix = nullptr;
    Text* button_sufix = nullptr;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // The title and message true for the lives the player has.
    void FillWords();
    void OnUpdateLives();
    void Pay();
    bool closing_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
