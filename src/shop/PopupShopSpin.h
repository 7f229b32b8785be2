#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "ui/RewardedVideoFlow.h"

namespace twinsight {

class Button;
class Image;
class Text;
class View;

// The shop's prize wheel panel. When the free spin is due (more than
// spin_free_rotation seconds after the last one) its button runs the
// rewarded video (skipped once adverts are removed) and the shop then opens
// the wheel; otherwise the button counts down to the next spin and does
// nothing.
class PopupShopSpin : public Component {
  public:
    std::string TypeName() const override { return "PopupShopSpin"; }

    View* wheelInside = nullptr;
    Button* button = nullptr;
    Text* spinTitle = nullptr;
    Text* spinMessage = nullptr;
    Text* spinButtonLabel = nullptr;
    Image* spinVideoIcon = nullptr;
    std::function<void()> OnNoAds;
    std::function<void()> OnSawAdv;
    std::unique_ptr<RewardedVideoFlow> rewardedAd;
    bool activeTimer = false;

    void Bind(FieldBinder& binder) override;
    // Seconds the wheel decoration takes for one turn.
    static constexpr double kWheelTurnSeconds = 8.0;

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace twinsight
