#include "map/ChestPrizePopup.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/FlyCoins.h"
#include "map/MapText.h"
#include "map/PanelPosition.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "popups/PopupsManager.h"

namespace twinsight {

namespace {
// Where the coins fly when no map ever showed its coins panel: the top
// left, where the panel sits.
constexpr Vec3 kCoinsCorner{-6.5f, 4.3f, 0.0f};
constexpr float kMarkerDepth = -100.0f;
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
}

void ChestPrizePopup::Start() {
    PopupBase::Start();
    if (headerLabel) headerLabel->SetText(MapText::Get(TitleKey()));
    if (buttonLabel) buttonLabel->SetText(MapText::Get("buttons:open"));
    if (coinsPrizeLabel) coinsPrizeLabel->SetText("+" + std::to_string(Prize()));
    if (openButton) openButton->AddListener([this] { OnOpenPress(); });
    if (chestIdle) chestIdle->SetActive(true);
    if (chestOpen) chestOpen->SetActive(false);
    if (chestView) {
        chestView->Rect().localRotation = -kIdleTilt / 2;
        Tweens::Main()
            .RotateBy(chestView, kIdleTilt, kIdleSeconds)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, Tween::Loop::PingPong);
    }
    if (coinsPrizeView) {
        coinsPrizeView->SetActive(false);
        coinsPrizeView->Rect().localPosition = {0, 50, 0};
    }
    PlaceCoinsMarker();
}

void ChestPrizePopup::PlaceCoinsMarker() {
    if (!coinsPanel) return;
    Vec3 at = PanelPosition::Current(PanelPosition::Panel::Coins);
    if (at.x == 0 && at.y == 0 && at.z == 0) at = kCoinsCorner;
    coinsPanel->SetWorldPosition({at.x, at.y, kMarkerDepth});
}

void ChestPrizePopup::OnOpenPress() {
    App& app = App::Instance();
    if (!userPressOpen) {
        userPressOpen = true;
        if (app.audioManager)
            app.audioManager->PlaySound(AudioManager::Sounds::gift_explosion, 1.0f);
        if (chestView) {
            Tweens::Main().KillAll(chestView);
            chestView->Rect().localRotation = 0;
        }
        if (chestIdle) chestIdle->SetActive(false);
        if (chestOpen) chestOpen->SetActive(true);
        if (buttonLabel) buttonLabel->SetText(MapText::Get("buttons:claim"));
        if (headerLabel) headerLabel->GetView()->SetActive(false);
        if (coinsPrizeView) {
            View* prize = coinsPrizeView;
            Tweens::Main().DelayedCall(GetView(), kPrizeDelay, [prize] {
                prize->SetActive(true);
                const float height = Screen::Main().CanvasSize().y;
                Tweens::Main()
                    .MoveLocal(prize, {0, kPrizeRise * height, 0}, kPrizeRiseSeconds)
                    .SetEase(Ease::Linear);
            });
        }
        return;
    }
    if (claimed_) return;
    claimed_ = true;
    if (openButton) openButton->interactable = false;
    Tweens::Main().DelayedCall(GetView(), kFlightDelay, [this] {
        if (coinsPrizeView) coinsPrizeView->SetActive(false);
        if (openButton) openButton->GetView()->SetActive(false);
        // The screen may have changed size since the popup opened: the
        // coins fly to where the panel stands now.
        PlaceCoinsMarker();
        if (coinsPanel && coinsPrizeView && coinsPrizeView->Parent())
            FlyCoins::FlyGroup(coinsPanel->Rect().localPosition,
                               coinsPrizeView->Rect().localPosition, coinsPrizeView->Parent(),
                               FlyCoins::Look::Stream);
        Claim();
        PopupsManager::RemovePopup(GetView(), static_cast<float>(kCloseDelay));
    });
}

}  // namespace twinsight
