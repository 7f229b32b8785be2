#include "map/MainScene.h"

#include "content/Config.h"
#include "content/DailyEvents.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/ScenesBridge.h"
#include "core/Utils.h"
#include "platform/engine/Templates.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"

namespace twinsight {

TS_REGISTER_COMPONENT(MainScene)

using Type = PopupsManager::Type;

void MainScene::OnEnable() {
    App& app = App::Instance();
    if (app.audioManager) app.audioManager->PlayMusic(AudioManager::Music::main_screen_bg, 0.5f);
    // A won game whose save found no cloud goes there now.
    if (app.user) app.user->StoreKeptWins();
    if (app.eventsManager) {
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::CHECK_FOR_POPUPS, this,
                                    &MainScene::RequestCheck);
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_PROGRESS, this,
                                    &MainScene::FollowSavedGame);
    }
    RequestCheck();
}

void MainScene::OnDisable() {
    subscriptions_.clear();
}

void MainScene::FollowSavedGame() {
    // The map's check may have run before the won game was stored, so the
    // island it unlocks would wait for the next check. It is offered after
    // the usual wait, only while no popup is up: an open popup asks for the
    // next check itself when it closes.
    StartRoutine([](MainScene* self) -> Routine {
        // The scene is passed as a parameter, not captured: the coroutine outlives the temporary
        // lambda, and captures would be gone when it resumes. Whether a popup is up is tested
        // after the wait, as one may open in the meantime.
        co_await WaitSeconds(kCheckDelaySeconds);
        if (!PopupsManager::AnyPopupShowed()) self->OpenOwedIslandUnlock();
    }(this));
}

bool MainScene::OpenOwedIslandUnlock() {
    Prefs& prefs = Prefs::Instance();
    if (prefs.GetString("openIsland", "false") != "true" || !Open(Type::PopupIslandUnlock))
        return false;
    // MainIsland reads this flag too; once it is "false", the next Reload moves on from the
    // finished island to the new one.
    prefs.SetString("openIsland", "false");
    return true;
}

void MainScene::RequestCheck() {
    // Each request runs its own check after its own wait.
    StartRoutine([](MainScene* self) -> Routine {
        co_await WaitSeconds(kCheckDelaySeconds);
        self->CheckForPopupsNow();
    }(this));
}

bool MainScene::Open(Type type) {
    // ShowPopup opens no second popup of a type already up: a check that
    // runs while its popup is still up (two sign-ins, a panel tapped within
    // the check's wait) opens nothing more of it, and what would come with
    // opening it is not done twice.
    if (PopupsManager::ShowPopup(type)) return true;
    Log::Info("map: popup " + PopupsManager::Name(type) + " did not open; the check goes on");
    return false;
}

bool MainScene::DailyTaskDone() const {
    const App& app = App::Instance();
    const CONFIG::DailyEventsDay* today = app.config->daily_events.GetWeekDay();
    if (!today || app.user->IsDailyEventCollectedForToday() ||
        app.user->ClaimUnderWay(User::DailyTaskClaim(CONFIG::DailyEvents::GetTotalDayOrder())))
        return false;
    double done = 0;
    for (const auto& entry : app.user->daily_events)
        if (entry.type == today->type) done += entry.value;
    return done >= today->value;
}

std::optional<Type> MainScene::CheckForPopupsNow() {
    ++checksRun_;
    App& app = App::Instance();
    if (!app.user || !app.config) return std::nullopt;
    User& user = *app.user;
    Prefs& prefs = Prefs::Instance();
    const std::int32_t a = user.GetLastNotPassedDefaultGame();
    const std::string at = std::to_string(a);
    const bool hasResult = ScenesBridge::Main().gameToMain != nullptr;
    const bool won = ScenesBridge::Main().JustWon();

    // A new player: the play button starts the tutorial by itself.
    if (a == 0 && prefs.GetInt("first_tutorial", 0) == 0) return std::nullopt;

    const Promo1& promo = app.config->promo1;
    const bool offerActive = user.IsPromo1Active();
    const std::string offerKey = "unique_offer_showed_on_" + at;
    // A step of 0 (an offer without one) never falls due.
    if (hasResult && won && offerActive && a != 0 && promo.step > 0 && a % promo.step == 0 &&
        prefs.GetInt(offerKey, 0) == 0 && Open(Type::PopupUniqueOffer)) {
        prefs.SetInt(offerKey, 1);
        return Type::PopupUniqueOffer;
    }

    const std::string rateKey = "rate_us_showed_on_" + at;
    if (won && a != 0 && prefs.GetInt("press_rate_us", 0) == 0 && a % kRateUsStep == 0 &&
        prefs.GetInt(rateKey, 0) == 0 && Open(Type::PopupRateUs)) {
        prefs.SetInt(rateKey, 1);
        return Type::PopupRateUs;
    }

    if (a < kFirstDailyTaskGame) {
        user.ClearDailyEvents();
        if (app.eventsManager)
            app.eventsManager->TriggerEvent(EventsManager::ON_UPDATE_DAILY_EVENT_PROGRESS);
    } else if (DailyTaskDone() && Open(Type::PopupDailyEvent)) {
        return Type::PopupDailyEvent;
    }

    if (user.need_update_name && Open(Type::PopupEditName)) return Type::PopupEditName;

    if (Utils::IsLinkedFacebook() && !user.facebook_login_prize_collected &&
        !user.ClaimUnderWay(User::kFacebookPrizeClaim) && Open(Type::PopupFacebookPrize))
        return Type::PopupFacebookPrize;

    const float chestValue = static_cast<float>(app.config->starChest.value);
    // A chest whose claim is on its way is not offered again meanwhile.
    if (chestValue > 0 && static_cast<float>(user.star_chest) / chestValue >= 1.0f &&
        !user.ClaimUnderWay(User::kStarChestClaim) && Open(Type::PopupStarChestPrize))
        return Type::PopupStarChestPrize;

    if (OpenOwedIslandUnlock()) return Type::PopupIslandUnlock;

    const std::int64_t now = app.serverTime();
    const std::int64_t sinceBonus = now - user.last_time_dayli_bunus;
    if (sinceBonus > kDaySeconds && Open(Type::PopupDailyBonus)) {
        if (sinceBonus <= 2 * kDaySeconds)
            user.AddCounterDailyBonus(1);
        else
            user.SetCounterDailyBonus(0);
        user.SetLastTimeDailyBonus(now);
        return Type::PopupDailyBonus;
    }
    return std::nullopt;
}

}  // namespace twinsight
