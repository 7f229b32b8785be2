#pragma once

#include <cstdint>
#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The common opening of the two chest prize popups. The chest idles; the
// first press opens it (burst sound, open chest, "claim") and lifts the coin
// prize out of it; the second press sends the coins flying into the popup's
// coins counter, which counts up to the new balance, and claims the prize,
// which each chest does its own way; the popup closes two seconds later.
// The counter stands in for the map's coins panel (which the dim would
// darken; see CoinsPanelStandIn), so the coins land where the balance
// always shows.
class ChestPrizePopup : public PopupBase {
  public:
    void Bind(FieldBinder& binder) override;

    // How far the prize rises, as a share of the canvas height.
    static constexpr float kPrizeRise = 0.4f;
    // The least room left between the risen prize and the coins counter.
    static constexpr float kPrizeCounterGap = 24.0f;
    static constexpr double kPrizeDelay = 1.0;
    static constexpr double kPrizeRiseSeconds = 1.65;
    static constexpr double kFlightDelay = 0.2;
    static constexpr double kCloseDelay = 2.0;

    View* chestView = nullptr;
    View* chestIdle = nullptr;
    View* chestOpen = nullptr;
    Text* buttonLabel = nullptr;
    Text* headerLabel = nullptr;
    View* coinsPrizeView = nullptr;
    Text* coinsPrizeLabel = nullptr;
    Button* openButton = nullptr;
    // The balance, lying over the map's coins panel; the coins land in it.
    View* coinsPanel = nullptr;
    Text* coinsValue = nullptr;
    bool userPressOpen = false;

    // A press of the open button (the button calls it).
    void OnOpenPress();
    // Whether the claim step has run.
    bool Claimed() const { return claimed_; }

  protected:
    void Start() override;
    void OnScreenResized() override;
    // The header's text key and the coins the chest holds.
    virtual std::string TitleKey() const = 0;
    virtual std::int32_t Prize() const = 0;
    // Grants the prize; runs once, at the second press.
    virtual void Claim() = 0;

  private:
    // How high the prize rises: `wanted`, unless that would take it into
    // the coins counter (on squarer screens the counter stands nearer the
    // middle, above the prize's path): then it stops below the counter,
    // which lies above the dim and would hide it.
    float PrizeRiseClearOfCounter(float wanted) const;
    bool claimed_ = false;
};

}  // namespace twinsight
