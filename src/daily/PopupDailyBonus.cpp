/*
 * Runs the bonus popup in two stages. Start works out the prize once, gives it to the cards and
 * hides everything that belongs to the second stage. A chosen card blocks the whole row, turns
 * over and, after half a second, leads to PresentLargeCard, which reveals the large card, the
 * balance and the buttons. From there the player either closes the popup or claims through the
 * rewarded video flow, whose reward callback reaches Grant. Both ways out raise CHECK_FOR_POPUPS
 * before removing the popup.
 */
#include "daily/PopupDailyBonus.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "daily/PopupDailyBonusCard.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/Image.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "ui/NoAds.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupDailyBonus)

std::int32_t PopupDailyBonus::PrizeFor(std::int64_t counter) {
    // The second modulo keeps a negative counter inside the table: -3 becomes 7 and pays 60, while
    // 13 becomes 3 and pays 90.
    const std::int64_t slot = ((counter % 10) + 10) % 10;
    return kPrizes[slot];
}

void PopupDailyBonus::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("messageFinal", messageFinal);
    binder.BindList("cards", cards);
    binder.Bind("card", card);
    binder.Bind("close", close);
    binder.Bind("collect", collect);
    binder.Bind("coinsPanel", coinsPanel);
    binder.Bind("coinsIcon", coinsIcon);
    binder.Bind("coinsValue", coinsValue);
    binder.Bind("firstBack", firstBack);
    binder.Bind("noAds", noAds);
    binder.Bind("videoIcon", videoIcon);
}

void PopupDailyBonus::Start() {
    PopupBase::Start();
    ScreenText::Play(AudioManager::Sounds::popup, 1.0f);
    App& app = App::Instance();
    // Read now: the map's popup check moved the counter before this view
    // was built.
    prize = PrizeFor(app.user->counter_dayli_bunus);
    ScreenText::Show(videoIcon, !app.user->isAdsRemoved);
    ScreenText::Set(message, ScreenText::Localized("popup_daily_bonus:message"));
    ScreenText::Set(messageFinal, ScreenText::Localized("popup_daily_bonus:message_final"));
    ScreenText::Set(title, ScreenText::Localized("popup_daily_bonus:title"));
    for (PopupDailyBonusCard* each : cards) {
        each->Init(prize);
        // Blocks the pressed card as well as its neighbours, so one card at most is turned per
        // popup.
        each->onStartFlip = [this] {
            for (PopupDailyBonusCard* other : cards) other->Block();
        };
        // The routine takes the popup as a parameter because a parameter is copied into the
        // coroutine's frame. A capture would live in the temporary lambda, which is gone by the
        // time the wait ends.
        each->onCompleteFlip = [this] {
            StartRoutine([](PopupDailyBonus* self) -> Routine {
                co_await WaitSeconds(0.5);
                self->PresentLargeCard();
            }(this));
        };
    }
    if (card) card->Init(prize);
    if (close) {
        close->AddListener([this] {
            App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
            PopupsManager::RemovePopup(GetView());
        });
    }
    // The callbacks have to be set before the host is moved into the flow below.
    RewardedVideoFlow::Host host = RewardedVideoFlow::DailyBonus();
    host.onReward = [this] { Grant(); };
    host.onFailure = [this] {
        if (noAds) noAds->Show();
    };
    rewardedAd = std::make_unique<RewardedVideoFlow>(std::move(host));
    if (collect) {
        ScreenText::SetLabel(collect, ScreenText::Localized("buttons:claim"));
        collect->AddListener([this] { rewardedAd->Start(); });
    }
    // Hidden until later: noAds waits for a failed video, the others for PresentLargeCard.
    ScreenText::Show(noAds, false);
    ScreenText::Show(card, false);
    ScreenText::Show(coinsPanel, false);
    ScreenText::Show(close, false);
    ScreenText::Show(collect, false);
    ScreenText::Show(messageFinal, false);
    if (firstBack) firstBack->alpha = 1.0f;
}

void PopupDailyBonus::PresentLargeCard() {
    StandardEvents::AdOffer(true, "PopupDailyBonus");
    ScreenText::Play(AudioManager::Sounds::gift_explosion, 1.0f);
    ScreenText::Show(card, true);
    ScreenText::Show(coinsPanel, true);
    ScreenText::Set(coinsValue, std::to_string(App::Instance().user->coins));
    ScreenText::Show(close, true);
    ScreenText::Show(collect, true);
    ScreenText::Show(messageFinal, true);
    // Fades the first stage to a tenth of its opacity, so it stays faintly visible behind the
    // large card.
    if (firstBack) firstBack->alpha = 0.1f;
    if (card) card->FlipToMidle();
}

void PopupDailyBonus::Grant() {
    User& user = *App::Instance().user;
    // Read before AddCoins, so that the count starts from the old balance even if the call changes
    // it at once. With 200 coins and a prize of 70 it runs from 200 to 270.
    const std::int64_t before = user.coins;
    user.AddCoins(prize);
    StandardEvents::ItemAcquired(false, "daily_bonus", prize, "coins");
    // The balance grows once the cloud has answered; the counter does not
    // wait for it.
    ScreenText::FlyCoinsInto(*GetView(), coinsIcon ? coinsIcon : coinsPanel, {0, 0, 0}, coinsValue,
                             before, before + prize);
    // With both buttons gone the player can neither claim again nor close the popup during the
    // wait below, which leaves two seconds for the coins to land.
    ScreenText::Show(close, false);
    ScreenText::Show(collect, false);
    StartRoutine([](PopupDailyBonus* self) -> Routine {
        co_await WaitSeconds(2.0);
        App::Instance().eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
        PopupsManager::RemovePopup(self->GetView());
    }(this));
}

}  // namespace twinsight
