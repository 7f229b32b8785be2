/*
 * Shows the task of the current day and pays its prizes once. Start() reads the task from the
 * config, remembers the day in day_, fills in the texts and the bar, and shows either the claim
 * button or the countdown. Update() only refreshes the countdown. Claim() looks the task up again
 * by day_, turns its prizes into one grant and empties day_, so day_ is both the day being paid
 * for and the permission to claim.
 */
#include "daily/PopupDailyEvent.h"

#include <cmath>

#include "content/Config.h"
#include "content/DailyEvents.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "daily/DailyTask.h"
#include "daily/PopupDailyEventPrize.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/ProfileLedger.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupDailyEvent)

namespace {

// An empty key gives an empty text instead of a lookup. Otherwise the value goes into the
// localized pattern.
std::string Formatted(const std::string& key, std::int32_t value) {
    if (key.empty()) return "";
    return Localization::Format(ScreenText::Localized(key), {std::to_string(value)});
}

}  // namespace

void PopupDailyEvent::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("buttonClaim", buttonClaim);
    binder.Bind("lights", lights);
    binder.Bind("bigIcon", bigIcon);
    binder.Bind("progress", progress);
    binder.Bind("progressLabel", progressLabel);
    binder.Bind("timerContayner", timerContayner);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("prizesContayner", prizesContayner);
}

void PopupDailyEvent::Start() {
    PopupBase::Start();
    ScreenText::Play(AudioManager::Sounds::popup, 1.0f);
    // Both ways through Start() call this, so the popup can be closed even when there is no task
    // to show.
    auto wireClose = [this] {
        if (buttonClose)
            buttonClose->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
    };
    const std::int64_t today = CONFIG::DailyEvents::GetTotalDayOrder();
    const CONFIG::DailyEventsDay* day = App::Instance().config->daily_events.GetWeekDay(today);
    if (!day) {
        Log::Info("NULL DAY");
        wireClose();
        return;
    }
    // Set only once a task is found: on the early return above day_ stays empty and Claim()
    // refuses.
    day_ = today;
    const std::string icon = DailyTask::BigIcon(day->id);
    if (bigIcon && !icon.empty()) bigIcon->SetSprite(icon);
    const double a = DailyTask::Progress(*day);
    const std::int32_t v = day->value;
    ScreenText::Set(title, Formatted(DailyTask::TitleKey(day->id), v));
    ScreenText::Set(message, Formatted(DailyTask::MessageKey(day->id), v));
    // A target of zero would divide by zero, so the bar stays empty then. With a = 7.5 and v = 10
    // the bar stands at 0.75 and the label below reads 7/10.
    if (progress) progress->SetValue(v != 0 ? static_cast<float>(a / v) : 0.0f);
    // The label counts what is whole (minutes played run in fractions).
    ScreenText::Set(progressLabel, std::to_string(static_cast<std::int64_t>(std::floor(a))) + "/" +
                                       std::to_string(v));
    ScreenText::Set(timerLabel, "00:00:00");
    wireClose();
    if (buttonClaim) {
        ScreenText::SetLabel(buttonClaim, ScreenText::Localized("buttons:claim"));
        buttonClaim->AddListener([this] { Claim(); });
    }
    // Compared with the unrounded progress: 9.9 of 10 still shows the countdown. The choice is
    // made once, on opening; Update() does not repeat it.
    const bool reached = a >= v;
    ScreenText::Show(buttonClaim, reached);
    ScreenText::Show(timerContayner, !reached);
    if (reached) StandardEvents::AdOffer(true, "PopupDailyEvent");
    if (!prizesContayner) return;
    for (size_t i = 0; i < prizesContayner->ChildCount(); ++i)
        View::Destroy(prizesContayner->Child(i));
    for (const auto& prize : day->prizes) {
        auto entry = Templates::Main().Instantiate(kPrizeTemplate, nullptr, false);
        if (!entry) continue;
        View* placed = prizesContayner->AddChild(std::move(entry));
        placed->Wake();
        if (auto* shown = placed->GetComponent<PopupDailyEventPrize>()) shown->SetPrize(prize);
    }
}

void PopupDailyEvent::Update() {
    const std::int64_t left = DailyTask::SecondsLeftToday();
    // With less than a second left the last text stays, so no negative time is written.
    if (left >= 1) ScreenText::Set(timerLabel, CountdownText::WithinDay(left));
}

void PopupDailyEvent::Claim() {
    App& app = App::Instance();
    // day_ is empty when Start() found no task and after a first claim, so a second press ends
    // here before any sound or payment.
    const CONFIG::DailyEventsDay* day = day_ ? app.config->daily_events.GetWeekDay(*day_) : nullptr;
    if (!day) {
        Log::Info("NULL DAY");
        return;
    }
    ScreenText::Play(AudioManager::Sounds::coins_sound, 0.3f);
    // The day's prizes and the day's mark of being collected are one claim
    // of the ledger, and one write.
    const ProfileLedger::Claim paid("daily task prize");
    const ProfileLedger::Scope paying(paid);
    // What the day's prizes give: the boosters each once, the first coins
    // and the first lives entry.
    User::Grant grant;
    for (const auto& prize : day->prizes) {
        // An entry worth zero must not count as the first one: coins of 0 followed by 50 give 50.
        if (prize.value == 0) continue;
        switch (prize.type) {
            case CONFIG::DailyEventsPrizeType::hint:
                grant.boosters.push_back({Boosters::Type::hint, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::radar:
                grant.boosters.push_back({Boosters::Type::radar, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::frozen:
                grant.boosters.push_back({Boosters::Type::frozen, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::coins:
                // Later coins entries are dropped, not added: 100 then 50 grants 100.
                if (!grant.coins) grant.coins = prize.value;
                break;
            case CONFIG::DailyEventsPrizeType::live:
                // Lives prizes are in hours and the grant in seconds, so 2 becomes 7200; the
                // report below divides back to 2.
                if (!grant.immortalitySeconds)
                    grant.immortalitySeconds = static_cast<std::int64_t>(prize.value) * 3600;
                break;
            default:
                break;
        }
    }
    // Copied out first, because reset() empties day_ and the call below still needs the day.
    const std::int64_t claimed = *day_;
    day_.reset();  // one claim
    // The callback holds its own copy of the grant and no pointer to the popup, so it does not
    // need the popup to be alive. The prizes are reported only when the write was stored.
    app.user->ClaimDailyTask(claimed, grant, [grant](bool stored) {
        if (!stored) {
            Log::Info("daily task: not granted");
            return;
        }
        if (grant.coins) StandardEvents::ItemAcquired(false, "daily_task", *grant.coins, "coins");
        if (grant.immortalitySeconds)
            StandardEvents::ItemAcquired(
                false, "daily_task", static_cast<std::int32_t>(*grant.immortalitySeconds / 3600),
                "live");
        for (const auto& [type, amount] : grant.boosters)
            StandardEvents::ItemAcquired(false, "daily_task", amount, Utils::EnumToString(type));
        if (App::Instance().eventsManager)
            App::Instance().eventsManager->TriggerEvent(
                EventsManager::ON_COLLECT_DAILY_EVENT_PRIZE);
    });
    // Does not depend on the callback's answer, so the popup closes even when nothing was granted.
    if (app.eventsManager) app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
