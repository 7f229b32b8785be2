/*
 * Shows the player's lives and the timer, and grants lives that came due. Tick runs each frame:
 * LivesCounter writes the labels, then Regenerate turns the time since the last life into whole
 * periods, unless lives are unlimited or full. The lives event rewrites the count between frames.
 * A press opens a popup when lives are missing, and otherwise slides down a message that they are
 * full.
 */
#include "map/LivesPanel.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/LivesCounter.h"
#include "ui/PanelPosition.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(LivesPanel)

LivesPanel::LivesPanel() : CounterPanel(PanelPosition::Panel::Lives) {}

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
        fullLivesMessage->SetText(ScreenText::Localized("live_panel:full_live_message"));
        // The rest position is read only on the first enable, before any slide has moved the
        // message. A later enable may find it partway down, and reading it then would shift every
        // slide after.
        if (!wired_) messageRest_ = fullLivesMessage->GetView()->Rect().localPosition;
        Tweens::Main().KillAll(fullLivesMessage->GetView());
        fullLivesMessage->GetView()->Rect().localPosition = messageRest_;
        fullLivesMessage->GetView()->SetActive(false);
    }
    if (button && buttonEnabled && !wired_) button->AddListener([this] { OnPress(); });
    wired_ = true;
    if (app.eventsManager)
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_LIVES, this,
                                    &LivesPanel::OnLives);
    OnLives();
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Lives);
}

void LivesPanel::OnScreenResized() {
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Lives);
}

void LivesPanel::OnDisable() {
    subscriptions_.clear();
}

void LivesPanel::OnLives() {
    const App& app = App::Instance();
    if (heartCount && app.user) heartCount->SetText(std::to_string(app.user->lives));
}

void LivesPanel::Tick() {
    App& app = App::Instance();
    if (!app.user) return;
    LivesCounter::Show(heartCount, timerLabel);
    const User& user = *app.user;
    // An unlimited span ending exactly now still counts as running; OnPress draws the same line
    // with >=.
    if (user.immortality_time < app.serverTime() && user.lives < User::kMaxLives) Regenerate();
}

// Needs a user; Tick has checked for one.
void LivesPanel::Regenerate() {
    User& user = *App::Instance().user;
    // Whole periods only: two and a half periods give 2 lives. With less than one period gone
    // nothing is written, so the time already waited keeps counting.
    const std::int64_t periods = LivesCounter::SinceLastLife() / Config::FULL_LIVE_TIME;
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
    // A press during a slide starts it over: the running tween is stopped first, as it would go on
    // moving the message after the reset.
    Tweens::Main().KillAll(message);
    message->Rect().localPosition = messageRest_;
    message->SetActive(true);
    // Negative y is down; the world distance is turned into canvas units because localPosition is
    // in those.
    const float drop = -kMessageDrop * Screen::kCanvasPerWorld;
    Tweens::Main().MoveBy(message, {0, drop, 0}, 1.0).OnComplete([this, message] {
        message->SetActive(false);
        message->Rect().localPosition = messageRest_;
    });
}

}  // namespace twinsight
