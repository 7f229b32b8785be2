/*
 * Shows the prize and the current balance, then pays out through a routine that the thanks button
 * starts. The coins fly at once, while the claim, the request for the next popup and the removal
 * follow after the pause. The amount is read once in Start and handed along, so the label, the
 * flight and the claim agree.
 */
#include "map/PopupFacebookPrize.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupFacebookPrize)

void PopupFacebookPrize::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("prizeLabel", prizeLabel);
    binder.Bind("button", button);
    binder.Bind("coinsPanel", coinsPanel);
    binder.Bind("coinsIcon", coinsIcon);
    binder.Bind("coinsValue", coinsValue);
}

void PopupFacebookPrize::Start() {
    PopupBase::Start();
    const std::int32_t prize = App::Instance().config->facebook_prize_value;
    ScreenText::Set(titleLabel, ScreenText::Localized("popup_facebook_prize:title"));
    ScreenText::Set(prizeLabel, "+" + std::to_string(prize));
    ScreenText::SetLabel(button, ScreenText::Localized("buttons:thanks"));
    ScreenText::Set(coinsValue, std::to_string(App::Instance().user->coins));
    if (!button) return;
    button->AddListener([this, prize] {
        ScreenText::Play(AudioManager::Sounds::gift_explosion, 1.0f);
        // A second press would start a second routine, and with it a second claim.
        button->interactable = false;
        // The counter runs ahead of the profile: with 200 coins and a prize of 50 it goes from 200
        // to 250 before anything is claimed.
        const std::int64_t balance = App::Instance().user->coins;
        ScreenText::FlyCoinsInto(*GetView(), coinsIcon ? coinsIcon : coinsPanel, {0, 0, 0},
                                 coinsValue, balance, balance + prize);
        StartRoutine([](PopupFacebookPrize* self, std::int32_t coins) -> Routine {
            co_await WaitSeconds(2.0);
            App& app = App::Instance();
            // The callback captures only the amount, not the popup, which is removed just below
            // and may be gone when the answer comes.
            app.user->ClaimFacebookPrize(coins, [coins](bool stored) {
                if (stored) StandardEvents::ItemAcquired(false, "facebook_reward", coins, "coins");
            });
            app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
            PopupsManager::RemovePopup(self->GetView());
        }(this, prize));
    });
}

}  // namespace twinsight
