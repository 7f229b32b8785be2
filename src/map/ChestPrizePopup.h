#pragma once

#include <cstdint>
#include <string>

#include "popups/PopupBase.h"

namespace twinsight {

class Button;
class Text;
class View;

// The common opening of the two chest prize popups. The chest idles; the
// first press opens it (burst sound, open chest, "claim") and lifts the coin
// prize out of it; the second press sends the coins flying to the map's
// coins panel and claims the prize, which each chest does its own way, and
// the popup closes two seconds later.
class ChestPrizePopup : public PopupBase {
  public:
    void Bind(FieldBinder& binder) override;

    // How far the prize rises, as a share of the canvas height.
    static constexpr float kPrizeRise = 0.4f;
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
    View* coinsPanel = nullptr;
    bool userPressOpen = false;

    // A press of the open button (the button calls it).
    void OnOpenPress();
    // Whether the claim step has run.
    bool Claimed() const { return claimed_; }

  protected:
    void Start() override;
    // The header's text key and the coins the chest holds.
    virtual std::string TitleKey() const = 0;
    virtual std::int32_t Prize() const = 0;
    // Grants the prize; runs once, at the second press.
    virtual void Claim() = 0;

  private:
    void PlaceCoinsMarker();
    bool claimed_ = false;
};

}  // namespace twinsight
