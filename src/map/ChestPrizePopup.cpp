/*
 * Plays the opening of a chest and hands over its coins with one button pressed twice. The first
 * press opens the chest and lets the prize rise; the second sends the coins to the counter, calls
 * Claim() and closes the popup. userPressOpen and claimed_ keep the two steps apart and stop a
 * second payout. The rise is limited so that the prize stays below the coin counter, also after
 * the screen changes size.
 */
#include "map/ChestPrizePopup.h"

#include <algorithm>

#include "core/App.h"
#include "core/AudioManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PanelPosition.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

namespace {
// Where the prize waits in the chest before it rises.
constexpr Vec3 kPrizeStart{0, 50, 0};
constexpr float kIdleTilt = 4.0f;
constexpr double kIdleSeconds = 0.9;
}  // namespace

void ChestPrizePopup::Bind(FieldBinder& binder) {
    binder.Bind("chestView", chestView);
    binder.Bind("chestIdle", chestIdle);
    binder.Bind("chestOpen", chestOpen);
    binder.Bind("buttonLabel", buttonLabel);
    binder.Bind("headerLabel", headerLabel);
    binder.Bind("coinsPrizeView", coinsPrizeView);
    binder.Bind("coinsPrizeLabel", coinsPrizeLabel);
    binder.Bind("openButton", openButton);
    binder.Bind("coinsPanel", coinsPanel);
    binder.Bind("coinsValue", coinsValue);
}

void ChestPrizePopup::Start() {
    PopupBase::Start();
    const App& app = App::Instance();
    if (headerLabel) headerLabel->SetText(ScreenText::Localized(TitleKey()));
    if (buttonLabel) buttonLabel->SetText(ScreenText::Localized("buttons:open"));
    if (coinsPrizeLabel) coinsPrizeLabel->SetText("+" + std::to_string(Prize()));
    if (coinsValue && app.user) coinsValue->SetText(std::to_string(app.user->coins));
    if (openButton) openButton->AddListener([this] { OnOpenPress(); });
    if (chestIdle) chestIdle->SetActive(true);
    if (chestOpen) chestOpen->SetActive(false);
    if (chestView) {
        // Starting half a tilt off makes the swing even: from -2 to 2 degrees and back, 0.9
        // seconds each way.
        chestView->Rect().localRotation = -kIdleTilt / 2;
        Tweens::Main()
            .RotateBy(chestView, kIdleTilt, kIdleSeconds)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, Tween::Loop::PingPong);
    }
    if (coinsPrizeView) {
        coinsPrizeView->SetActive(false);
        coinsPrizeView->Rect().localPosition = kPrizeStart;
    }
}

// Expects coinsPrizeView to be set; both callers check it. Returns wanted unchanged unless the
// counter stands in the way.
float ChestPrizePopup::PrizeRiseClearOfCounter(float wanted) const {
    const View* space = coinsPrizeView->Parent();
    // The map's panel when it shows (laid out by now, where the counter may
    // still be moving onto it), else the counter where it stands.
    const View* counter = PanelPosition::OnMap(PanelPosition::Panel::Coins);
    if (!counter && coinsPanel && coinsPanel->ActiveInHierarchy()) counter = coinsPanel;
    if (!counter || !space) return wanted;
    // The counter's corners in the prize's space.
    const Affine toSpace = space->LocalToCanvas().Inverse() * counter->LocalToCanvas();
    // Two opposite corners are enough while the views are not turned against each other; min and
    // max put them in order if an axis is mirrored.
    const Vec2 a = toSpace.Apply(counter->RectMin()), b = toSpace.Apply(counter->RectMax());
    const float counterLeft = std::min(a.x, b.x), counterRight = std::max(a.x, b.x);
    const float counterBottom = std::min(a.y, b.y);
    const float x = coinsPrizeView->Rect().localPosition.x;
    const Vec2 half = coinsPrizeView->Size() * 0.5f;
    if (x + half.x <= counterLeft || x - half.x >= counterRight) return wanted;
    // Leaves room for the upper half of the prize: with the counter's lower edge at 640 and a half
    // height of 50, this is 590 less the gap. The result is not allowed below the starting height
    // of 50.
    const float highest = counterBottom - kPrizeCounterGap - half.y;
    return std::max(kPrizeStart.y, std::min(wanted, highest));
}

void ChestPrizePopup::OnScreenResized() {
    PopupBase::OnScreenResized();
    // A risen prize takes its height for the new shape at once: the counter
    // may now stand over it.
    if (!coinsPrizeView || !coinsPrizeView->ActiveSelf() || claimed_) return;
    // A rise still running would go on to the height worked out for the old size, so it is stopped
    // first.
    Tweens::Main().KillAll(coinsPrizeView);
    coinsPrizeView->Rect().localPosition.y =
        PrizeRiseClearOfCounter(kPrizeRise * Screen::Main().CanvasSize().y);
}

void ChestPrizePopup::OnOpenPress() {
    App& app = App::Instance();
    if (!userPressOpen) {
        userPressOpen = true;
        if (app.audioManager)
            app.audioManager->PlaySound(AudioManager::Sounds::gift_explosion, 1.0f);
        if (chestView) {
            // The endless swing has to end before the angle is set, or it would turn the chest
            // again.
            Tweens::Main().KillAll(chestView);
            chestView->Rect().localRotation = 0;
        }
        if (chestIdle) chestIdle->SetActive(false);
        if (chestOpen) chestOpen->SetActive(true);
        if (buttonLabel) buttonLabel->SetText(ScreenText::Localized("buttons:claim"));
        if (headerLabel) headerLabel->GetView()->SetActive(false);
        if (coinsPrizeView) {
            Tweens::Main().DelayedCall(GetView(), kPrizeDelay, [this] {
                coinsPrizeView->SetActive(true);
                // Read when the rise starts, not at the press, so a resize during the delay is
                // taken into account.
                const float height = Screen::Main().CanvasSize().y;
                Tweens::Main()
                    .MoveLocal(coinsPrizeView, {0, PrizeRiseClearOfCounter(kPrizeRise * height), 0},
                               kPrizeRiseSeconds)
                    .SetEase(Ease::Linear);
            });
        }
        return;
    }
    if (claimed_) return;
    // Set before the delay, so a further press during it cannot claim twice.
    claimed_ = true;
    if (openButton) openButton->interactable = false;
    Tweens::Main().DelayedCall(GetView(), kFlightDelay, [this] {
        if (coinsPrizeView) coinsPrizeView->SetActive(false);
        if (openButton) openButton->GetView()->SetActive(false);
        // The counter follows the map's panel through changes of the
        // screen's size, so the coins fly to where the panel stands now.
        if (coinsPrizeView && coinsPrizeView->Parent()) {
            // Taken before Claim() runs, so the prize is not counted twice: with 120 coins and a
            // prize of 50 the counter goes from 120 to 170.
            const std::int64_t balance = App::Instance().user ? App::Instance().user->coins : 0;
            ScreenText::FlyCoinsInto(*coinsPrizeView->Parent(), coinsPanel,
                                     coinsPrizeView->Rect().localPosition, coinsValue, balance,
                                     balance + Prize());
        }
        Claim();
        PopupsManager::RemovePopup(GetView(), static_cast<float>(kCloseDelay));
    });
}

}  // namespace twinsight
