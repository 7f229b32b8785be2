/*
 * Turns the player's next game into the button's look, its label and what a press does. Refresh
 * derives the blocked, status and autoplay flags from the profile and the catalogue, on enabling
 * and again on each progress event, and Update and Press act on them. While autoplay is set,
 * Update counts down to the tutorial and presses are dropped, so the two ways of starting do not
 * overlap. Both end in MatchStart, directly or by way of a popup.
 */
#include "map/PlayButton.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "match/GameManager.h"
#include "match/MatchStart.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PlayButton)

namespace {
constexpr float kPressedLabelScale = 0.95f;
constexpr double kPressedLookSeconds = 0.2;
}  // namespace

void PlayButton::Bind(FieldBinder& binder) {
    binder.Bind("level", level);
    binder.Bind("timer", timer);
    binder.Bind("image", image);
}

void PlayButton::OnEnable() {
    // Enabling can happen repeatedly, but the press listener is added only when the Button is
    // first found; adding it again would make one press act twice.
    if (!button_) {
        button_ = GetView()->GetComponent<Button>();
        if (button_) button_->AddListener([this] { Press(); });
    }
    if (timer) timer->SetText("");
    // The win popup's continue does not wait for the won game's save: the
    // label moves on to the next level when the answer comes.
    if (App::Instance().eventsManager)
        subscriptions_.emplace_back(*App::Instance().eventsManager,
                                    EventsManager::ON_UPDATE_PROGRESS, this, &PlayButton::Refresh);
    Refresh();
}

void PlayButton::OnDisable() {
    // Enabling subscribes anew, so without this the subscriptions would pile up and one event
    // would refresh several times.
    subscriptions_.clear();
}

void PlayButton::Refresh() {
    App& app = App::Instance();
    if (!app.user) return;
    const std::int32_t a = app.user->GetLastNotPassedDefaultGame();
    lastNotPassedDefaultGame = a;
    blocked = !app.gameManager || app.gameManager->GetGame(a) == nullptr;
    if (blocked) {
        ShowLook(kBlockedSprite, kPressedLabelScale);
    } else {
        ShowLook(kNormalSprite, 1.0f);
    }
    if (button_) button_->interactable = !blocked;
    if (level)
        level->SetText(a != 0 ? ScreenText::Localized("play_button:play_level") + " " +
                                    std::to_string(a)
                              : ScreenText::Localized("play_button:play_tutorial"));
    status = app.user->lives <= 0 ? Status::no_lives : Status::play;
    // Game 0 is the tutorial. Once the preference is 1 the label still offers it, but it waits for
    // a press. The elapsed time is not reset here: a refresh two seconds into the wait leaves one
    // second to go.
    autoplay = a == 0 && Prefs::Instance().GetInt("first_tutorial", 0) == 0 && !blocked;
}

void PlayButton::Update() {
    if (!autoplay) return;
    timeFromLastDifference += static_cast<float>(GameTime::Main().DeltaTime());
    if (timeFromLastDifference < kAutoplaySeconds) return;
    // Cleared before the checks, so presses work again even when the automatic start is dropped.
    autoplay = false;
    // A match may have been started meanwhile another way (its start popup
    // is up, the scene is changing) or the profile moved on: a second start
    // would set up a second match and spend a second life.
    const App& app = App::Instance();
    if (!app.user || app.user->GetLastNotPassedDefaultGame() != 0 ||
        Prefs::Instance().GetInt("first_tutorial", 0) != 0 ||
        PopupsManager::PopupShowed(PopupsManager::Type::PopupBeginLevel) ||
        Scenes::Main().HasPendingLoad()) {
        Log::Info("map: the tutorial was started another way; no automatic start");
        return;
    }
    // Stored before the pressed look plays, so a refresh during that pause does not arm the
    // automatic start again.
    Prefs::Instance().SetInt("first_tutorial", 1);
    AnalyticsSink::Social().LogEvent("tutorial_begin");
    AnalyticsSink::Cloud().LogEvent("tutorial_begin");
    StartAfterPressedLook();
}

void PlayButton::Press() {
    if (blocked) return;
    if (!Utils::IsHasInternet(true) || autoplay) return;
    App& app = App::Instance();
    if (!app.user) return;
    if (app.audioManager) app.audioManager->PlaySound(AudioManager::Sounds::popup, 1.0f);
    // Lives may have changed since the last refresh, so the status is worked out again before it
    // decides.
    status = app.user->lives <= 0 ? Status::no_lives : Status::play;
    if (status == Status::no_lives) {
        PopupsManager::ShowPopup(PopupsManager::Type::PopupTimePenality);
        return;
    }
    if (app.user->isAdsRemoved) {
        MatchStart::StartGame();
        return;
    }
    // When the offer opens, nothing more happens here; the match is started below only if it did
    // not.
    if (!PopupsManager::ShowPopup(PopupsManager::Type::PopupBoosterAdv)) {
        // Without the advert offer the press still starts the match.
        Log::Info("map: no booster offer available; starting the game");
        MatchStart::StartGame();
    }
}

void PlayButton::StartAfterPressedLook() {
    ShowLook(kPressedSprite, kPressedLabelScale);
    StartRoutine([](PlayButton* self) -> Routine {
        co_await WaitRealSeconds(kPressedLookSeconds);
        self->ShowLook(kNormalSprite, 1.0f);
        MatchStart::StartGame();
    }(this));
}

void PlayButton::ShowLook(const char* sprite, float labelScale) {
    if (image) image->SetSprite(sprite);
    if (level) level->GetView()->Rect().localScale = {labelScale, labelScale};
}

}  // namespace twinsight
