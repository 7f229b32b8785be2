#include "daily/PopupDailyEvent.h"

#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "daily/DailyTask.h"
#include "daily/PopupDailyEventPrize.h"
#include "daily/ScreenText.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "popups/PopupsManager.h"
#include "profile/ProfileLedger.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupDailyEvent)

namespace {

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
    auto wireClose = [this] {
        if (buttonClose)
            buttonClose->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
    };
    const CONFIG::DailyEventsDay* day = DailyTask::Today();
    if (!day) {
        Log::Info("NULL DAY");
        wireClose();
        return;
    }
    const std::string icon = DailyTask::BigIcon(day->id);
    if (bigIcon && !icon.empty()) bigIcon->SetSprite(icon);
    const double a = DailyTask::Progress(*day);
    const std::int32_t v = day->value;
    ScreenText::Set(title, Formatted(DailyTask::TitleKey(day->id), v));
    ScreenText::Set(message, Formatted(DailyTask::MessageKey(day->id), v));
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
    if (left >= 1) ScreenText::Set(timerLabel, CountdownText::WithinDay(left));
}

void PopupDailyEvent::Claim() {
    const CONFIG::DailyEventsDay* day = DailyTask::Today();
    if (!day) {
        Log::Info("NULL DAY");
        return;
    }
    ScreenText::Play(AudioManager::Sounds::coins_sound, 0.3f);
    App& app = App::Instance();
    User& user = *app.user;
    // The day's prizes and the day's mark of being collected are one claim
    // of the ledger.
    const ProfileLedger::Claim claim("daily task prize");
    const ProfileLedger::Scope paying(claim);
    User::BoosterList boosters;
    bool coinsGranted = false, livesGranted = false;
    for (const auto& prize : day->prizes) {
        if (prize.value == 0) continue;
        switch (prize.type) {
            case CONFIG::DailyEventsPrizeType::hint:
                boosters.push_back({Boosters::Type::hint, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::radar:
                boosters.push_back({Boosters::Type::radar, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::frozen:
                boosters.push_back({Boosters::Type::frozen, prize.value});
                break;
            case CONFIG::DailyEventsPrizeType::coins:
                if (coinsGranted) break;
                coinsGranted = true;
                user.AddCoins(prize.value);
                StandardEvents::ItemAcquired(false, "daily_task", prize.value, "coins");
                break;
            case CONFIG::DailyEventsPrizeType::live:
                if (livesGranted) break;
                livesGranted = true;
                user.AddImmortalityTime(static_cast<std::int64_t>(prize.value) * 3600, nullptr);
                StandardEvents::ItemAcquired(false, "daily_task", prize.value, "live");
                break;
            default:
                break;
        }
    }
    if (!boosters.empty()) {
        for (const auto& [type, amount] : boosters)
            StandardEvents::ItemAcquired(false, "daily_task", amount, Utils::EnumToString(type));
        user.AddBoosters(boosters);
    }
    user.ClearDailyEvents();
    user.SetDailyEventCollectedForDay();
    if (app.eventsManager) {
        app.eventsManager->TriggerEvent(EventsManager::ON_COLLECT_DAILY_EVENT_PRIZE);
        app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
    }
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
