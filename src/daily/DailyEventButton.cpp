/*
 * Keeps the map button in step with today's task: DailyTask supplies the task, its progress and
 * the time left, and this component turns them into an icon, a ring angle and a countdown. While
 * it is enabled, a progress event redraws the icon and ring and a prize event hides the button.
 * The countdown is refreshed by Update instead. Nothing here shows the view again once it is
 * hidden.
 */
#include "daily/DailyEventButton.h"

#include <string>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "daily/DailyTask.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ProgressRing.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(DailyEventButton)

void DailyEventButton::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("icon", icon);
    binder.Bind("timer", timer);
    binder.Bind("progress", progress);
}

void DailyEventButton::Start() {
    // With kFirstShownGame at 11, a result of 10 hides the button and 11 keeps it.
    if (App::Instance().user->GetLastNotPassedDefaultGame() <= kFirstShownGame - 1) {
        GetView()->SetActive(false);
        return;
    }
    UpdateProgress();
    // The flag keeps a repeated start from adding a second listener, which would open the popup
    // twice per tap.
    if (button && !wired_) {
        wired_ = true;
        // The tap sound comes from the buttons' press hook.
        button->AddListener([] { PopupsManager::ShowPopup(PopupsManager::Type::PopupDailyEvent); });
    }
    HideWhenCollected();
}

void DailyEventButton::HideWhenCollected() {
    if (App::Instance().user->IsDailyEventCollectedForToday()) GetView()->SetActive(false);
}

void DailyEventButton::OnEnable() {
    auto& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::ON_COLLECT_DAILY_EVENT_PRIZE,
                                [this](const Payload*) { HideWhenCollected(); });
    subscriptions_.emplace_back(events, EventsManager::ON_UPDATE_DAILY_EVENT_PROGRESS,
                                [this](const Payload*) { UpdateProgress(); });
}

void DailyEventButton::OnDisable() {
    subscriptions_.clear();
}

void DailyEventButton::UpdateProgress() {
    const CONFIG::DailyEventsDay* day = DailyTask::Today();
    if (!day) {
        Log::Info("NULL DAY");
        return;
    }
    const double a = DailyTask::Progress(*day);
    const std::int32_t v = day->value;
    const std::string sprite = DailyTask::BigIcon(day->id);
    if (icon && !sprite.empty()) icon->SetSprite(sprite);
    // The angle shrinks as progress grows: 2 of 5 gives 0.6 * 259 = 155.4, a finished task gives
    // 0. A target of zero skips the division.
    const float angle =
        v != 0 ? (1.0f - static_cast<float>(a) / static_cast<float>(v)) * 259.0f : 259.0f;
    if (auto* ring = progress ? progress->GetComponent<ProgressRing>() : nullptr)
        ring->SetEndAngle(angle);
    Log::Info("percent: " + std::to_string(angle));
}

void DailyEventButton::Update() {
    const std::int64_t left = DailyTask::SecondsLeftToday();
    // A whole day left, 86400 seconds, reads "00:00:00" because the hours wrap at a day.
    if (left >= 1) ScreenText::Set(timer, CountdownText::WithinDay(left));
}

}  // namespace twinsight
