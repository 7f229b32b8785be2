/*
 * Runs the prize wheel panel, whose button either starts a rewarded video flow or shows a
 * countdown. Start compares the last spin with the server time and records the result in
 * activeTimer, which then governs both the button's listener and Update. The flow's outcome leaves
 * the panel through OnSawAdv or OnNoAds.
 */
#include "shop/PopupShopSpin.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupShopSpin)

void PopupShopSpin::Bind(FieldBinder& binder) {
    binder.Bind("wheelInside", wheelInside);
    binder.Bind("button", button);
    binder.Bind("spinTitle", spinTitle);
    binder.Bind("spinMessage", spinMessage);
    binder.Bind("spinButtonLabel", spinButtonLabel);
    binder.Bind("spinVideoIcon", spinVideoIcon);
}

void PopupShopSpin::Start() {
    App& app = App::Instance();
    ScreenText::Set(spinTitle, ScreenText::Localized("popup_shop:spin_title"));
    ScreenText::Set(spinMessage, ScreenText::Localized("popup_shop:spin_message"));
    // The comparison is strict: with a last spin at 1000 and a wait of 86400, the spin is due from
    // 87401, not at 87400.
    const bool due =
        app.serverTime() - app.user->last_time_dayli_spin > app.config->spin_free_rotation;
    if (due) {
        // The video icon is shown only to players who still have adverts.
        ScreenText::Show(spinVideoIcon, !app.user->isAdsRemoved);
        ScreenText::Set(spinButtonLabel, ScreenText::Localized("popup_shop:spin_button"));
        activeTimer = false;
    } else {
        ScreenText::Show(spinVideoIcon, false);
        activeTimer = true;
    }
    RewardedVideoFlow::Host host = RewardedVideoFlow::SpinPanel();
    // OnSawAdv and OnNoAds are looked up when the flow reports, so they can be set after Start,
    // and an unset one is skipped.
    host.onReward = [this] {
        if (OnSawAdv) OnSawAdv();
    };
    host.onFailure = [this] {
        if (OnNoAds) OnNoAds();
    };
    // The panel owns the flow, and it is created before the listener that dereferences it is
    // added.
    rewardedAd = std::make_unique<RewardedVideoFlow>(std::move(host));
    if (button) {
        button->AddListener([this] {
            // While the spin is not due the press only plays the tap sound
            // (the buttons' press hook does).
            if (activeTimer) return;
            rewardedAd->Start();
        });
    }
    if (wheelInside) {
        // One full turn every 8 seconds, repeated endlessly after a one-second delay; linear
        // easing keeps the speed even where one turn meets the next.
        Tweens::Main()
            .RotateBy(wheelInside, -360.0f, kWheelTurnSeconds)
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .SetDelay(1.0);
    }
}

void PopupShopSpin::Update() {
    if (!activeTimer) return;
    App& app = App::Instance();
    // A last spin at 1000 with a wait of 86400 leaves 7400 at server time 80000. The cast drops
    // any fraction of a second.
    const auto remaining = static_cast<std::int64_t>(static_cast<float>(
        app.user->last_time_dayli_spin + app.config->spin_free_rotation - app.serverTime()));
    ScreenText::Set(spinButtonLabel, remaining > 0
                                         ? CountdownText::WithinDay(remaining)
                                         : ScreenText::Localized("popup_shop:spin_button"));
}

}  // namespace twinsight
