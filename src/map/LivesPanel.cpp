#include "map/LivesPanel.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/EventsManager.h"
#include "map/MapText.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PanelPosition.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(LivesPanel)

void LivesPanel::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("heartCount", heartCount);
    binder.Bind("fullLivesMessage", fullLivesMessage);
}

void LivesPanel::OnEnable() {
    App& app = App::Instance();
    if (timerLabel) timerLabel->SetText("00:00");
    if (heartCount) heartCount->SetText("0");
    if (fullLivesMessage) {
        fullLivesMessage->SetText(MapText::Get("live_panel:full_live_message"));
        if (!wired_) messageRest_ = fullLivesMessage->GetView()->Rect().localPosition;
        Tweens::Main().KillAll(fullLivesMessage->GetView());
        fullLivesMessage->GetView()->Rect().localPosition = messageRest_;
        fullLivesMessage->GetView()->SetActive(false);
    }
    if (button && buttonEnabled && !wired_) button->AddListener([this] { OnPress(); });
    wired_ = true;
    if (app.eventsManager)
        app.eventsManager->StartListening(EventsManager::ON_UPDATE_LIVES,
                                          EventListener::Of(this, &LivesPanel::OnLives));
    OnLives();
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Lives);
}

void LivesPanel::OnScreenResized() {
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Lives);
}

void LivesPanel::OnDisable() {
    App& app = App::Instance();
    if (app.eventsManager)
        app.eventsManager->StopListening(EventsManager::ON_UPDATE_LIVES,
                                         EventListener::Of(this, &LivesPanel::OnLives));
}

void LivesPanel::OnLives() {
    const App& app = App::Instance();
    if (heartCount && app.user) heartCount->SetText(std::to_string(app.user->lives));
}

void LivesPanel::Tick() {
    App& app = App::Instance();
    if (!app.user) return;
    ShowLives(heartCount, timerLabel);
    const User& user = *app.user;
    if (user.immortality_time < app.serverTime() && user.lives < User::kMaxLives) Regenerate();
}

void LivesPanel::ShowLives(Text* count, Text* timer) {
    const App& app = App::Instance();
    if (!app.user) return;
    const User& user = *app.user;
    if (count) count->fontSize = kCountFont;
    const std::int64_t now = app.serverTime();
    if (user.immortality_time >= now) {
        if (count) {
            count->SetText("\u221E");
            count->fontSize = kInfinityFont;
        }
        if (timer) timer->SetText(CountdownText::HoursOrMinutes(user.immortality_time - now));
        return;
    }
    if (count) count->SetText(std::to_string(user.lives));
    if (!timer) return;
    if (user.lives < User::kMaxLives) {
        const std::int64_t rest = SinceLastLife() % Config::FULL_LIVE_TIME;
        timer->SetText(CountdownText::MinutesSeconds(Config::FULL_LIVE_TIME - rest));
    } else {
        timer->SetText(MapText::Get("live_panel:full_live_timer"));
    }
}

std::int64_t LivesPanel::SinceLastLife() {
    const App& app = App::Instance();
    // A regeneration clock ahead of the server (a moved device clock, a
    // hand-edited record) counts as a period that has just begun.
    return std::max<std::int64_t>(app.serverTime() - app.user->last_lose_live_time, 0);
}

void LivesPanel::Regenerate() {
    User& user = *App::Instance().user;
    const std::int64_t periods = SinceLastLife() / Config::FULL_LIVE_TIME;
    if (periods != 0) {
        // More periods than the maximum cannot add more lives.
        user.RemoveAddLives(
            static_cast<std::int32_t>(std::min<std::int64_t>(periods, User::kMaxLives)));
        user.SetLastLoseLiveTime(false);
    }
}

void LivesPanel::OnPress() {
    const App& app = App::Instance();
    if (!app.user) return;
    const bool unlimited = app.user->immortality_time >= app.serverTime();
    if (unlimited || app.user->lives > User::kMaxLives - 1) {
        ShowFullMessage();
        return;
    }
    PopupsManager::ShowPopup(PopupsManager::Type::PopupTimePenality, nlohmann::json::object());
}

void LivesPanel::ShowFullMessage() {
    if (!fullLivesMessage) return;
    View* message = fullLivesMessage->GetView();
    Tweens::Main().KillAll(message);
    message->Rect().localPosition = messageRest_;
    message->SetActive(true);
    const float drop = -kMessageDrop * Screen::kCanvasPerWorld;
    Tweens::Main().MoveBy(message, {0, drop, 0}, 1.0).OnComplete([this, message] {
        message->SetActive(false);
        message->Rect().localPosition = messageRest_;
    });
}

}  // namespace twinsight
