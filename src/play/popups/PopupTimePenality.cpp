/*
 * Shows the player's lives, the time to the next one and a refill for coins. Awake fills the
 * starting values, the ON_UPDATE_LIVES subscription renews wording and count while the popup is
 * enabled, and Update rewrites the clock from server time. The popup goes away through its close
 * button, after a successful payment, or by itself once the player has more than 4 lives.
 */
#include "play/popups/PopupTimePenality.h"

#include <cstdio>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/ScoreCounter.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTimePenality)

void PopupTimePenality::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("timerLabel", timerLabel);
    binder.Bind("livesCount", livesCount);
    binder.Bind("buttonPay", buttonPay);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("button_prefix", button_prefix);
    binder.Bind("button_sufix", button_sufix);
}

// Lives come at fixed steps counted from lastLoseLiveTime, so only the remainder within the
// current step matters. For a period of 1800 s and 2000 s passed, r is 200, 1600 s are left and
// the text is "26:40". On an exact multiple the whole period is left, never 0.
std::string PopupTimePenality::TimeToNextLife(std::int64_t now, std::int64_t lastLoseLiveTime) {
    const std::int64_t period = Config::FULL_LIVE_TIME;
    std::int64_t r = (now - lastLoseLiveTime) % period;
    // In C++ the remainder takes the sign of the dividend. If `now` lies 10 s before the stamp, r
    // is -10 and becomes 1790 of 1800, which leaves 10 s.
    if (r < 0) r += period;
    const std::int64_t left = period - r;
    char text[16];
    // Whole hours are left out: 3700 s would read "01:40". Both parts stay below 60, so the text
    // fits the buffer easily.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>((left % 3600) / 60),
                  static_cast<long long>(left % 60));
    return text;
}

void PopupTimePenality::FillWords() {
    // Zero lives and some lives left have different wording; OnUpdateLives calls this again
    // because the count can cross that line while the popup is open.
    const bool none = App::Instance().user->lives <= 0;
    MatchPopupText::Set(title,
                        none ? "popup_time_penality:title" : "popup_time_penality:title_some");
    MatchPopupText::Set(message,
                        none ? "popup_time_penality:message" : "popup_time_penality:message_some");
}

void PopupTimePenality::Awake() {
    FillWords();
    if (timerLabel) timerLabel->SetText("00:00");
    if (livesCount) {
        // Sets score and text directly, so the popup opens on the true count. The score also has
        // to be right because OnUpdateLives counts on from it.
        livesCount->score = App::Instance().user->lives;
        if (auto* text = livesCount->GetView()->GetComponent<Text>())
            text->SetText(std::to_string(livesCount->score));
    }
    MatchPopupText::Set(button_prefix, "popup_time_penality:refill");
    if (button_sufix) button_sufix->SetText(std::to_string(kRefillPrice));
    if (buttonPay) buttonPay->AddListener([this] { Pay(); });
    if (buttonClose) buttonClose->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
}

void PopupTimePenality::OnEnable() {
    // Held only between OnEnable and OnDisable, so a disabled popup does not react to life
    // changes.
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::ON_UPDATE_LIVES,
                                this, &PopupTimePenality::OnUpdateLives);
}

void PopupTimePenality::OnDisable() {
    subscriptions_.clear();
}

void PopupTimePenality::OnUpdateLives() {
    FillWords();
    if (livesCount) livesCount->SetScore(0, livesCount->score, App::Instance().user->lives);
}

void PopupTimePenality::Pay() {
    App::Instance().user->RemoveCoins(kRefillPrice, "time_penalty", [this](bool paid) {
        User& profile = *App::Instance().user;
        if (!paid) {
            // The popup stays open beneath the shop, so the player can press the refill again
            // after buying coins.
            PopupsManager::ShowPopup(PopupsManager::Type::PopupShop,
                                     {{"type", "Time"}, {"price", kRefillPrice}});
            return;
        }
        // Lives are added only once the coins are taken, so a refused payment changes neither the
        // lives nor the life timer.
        profile.RemoveAddLives(kRefillLives);
        profile.SetLastLoseLiveTime(false);
        PopupsManager::RemovePopup(GetView());
    });
}

void PopupTimePenality::Update() {
    App& app = App::Instance();
    if (closing_) return;
    // Lives can also rise from elsewhere while the popup is open; closing_ makes sure this path
    // asks for the removal just once.
    if (app.user->lives > 4) {
        closing_ = true;
        PopupsManager::RemovePopup(GetView());
        return;
    }
    if (timerLabel)
        timerLabel->SetText(TimeToNextLife(app.serverTime(), app.user->last_lose_live_time));
}

}  // namespace twinsight
