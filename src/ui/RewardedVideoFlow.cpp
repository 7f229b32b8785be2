/*
 * Start puts up the spinner, makes a fresh advert for the host's ad unit, hooks its notifications
 * to this flow and loads it. A loaded advert is shown, and closing it leads to Complete, which
 * grants the reward if one was earned and takes the spinner down; a failure to load or show ends
 * at the host's onFailure instead. The static functions supply the constants of the three hosts. A
 * run's state is rewardedAd_ and userGetReward_, which the next run replaces.
 */
#include "ui/RewardedVideoFlow.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "store/Adverts.h"
#include "ui/PopupsManager.h"

namespace twinsight {

RewardedVideoFlow::Host RewardedVideoFlow::BoosterOffer() {
    Host host;
    host.adHost = AdHost::boosterOffer;
    host.placement = "PopupBoosterAdv";
    host.attributionAndroid = "SPOT_android_Rewarded_Booster_0920";
    host.attributionOther = "SPOT_Rewarded_Booster_1019";
    host.stopsWithoutUnitId = true;
    return host;
}

RewardedVideoFlow::Host RewardedVideoFlow::SpinPanel() {
    Host host;
    host.adHost = AdHost::spinPanel;
    host.placement = "PopupShopSpin";
    host.attributionAndroid = "SPOT_android_Rewarded_Spinner_0920";
    host.attributionOther = "SPOT_Rewarded_Spinner_0820";
    host.skipsWhenAdsRemoved = true;
    return host;
}

RewardedVideoFlow::Host RewardedVideoFlow::DailyBonus() {
    Host host;
    host.adHost = AdHost::dailyBonus;
    host.placement = "PopupDailyBonus";
    host.attributionAndroid = "SPOT_android_Rewarded_DailyBonus_0920";
    host.attributionOther = "SPOT_Rewarded_DailyBonus_0820";
    host.skipsWhenAdsRemoved = true;
    return host;
}

RewardedVideoFlow::RewardedVideoFlow(Host host) : host_(std::move(host)) {}

RewardedVideoFlow::~RewardedVideoFlow() {
    // Late notifications of the advert find the flow gone (lifetime_ ends
    // with it).
    if (rewardedAd_) rewardedAd_->SetHandlers({});
}

// The returned function may be called on another thread: it only posts. The lifetime is checked
// later, when the step runs on the UI thread, so a flow destroyed while the step waited in the
// queue is not touched.
std::function<void()> RewardedVideoFlow::OnUi(std::function<void()> step) {
    return [alive = lifetime_.Watch(), step = std::move(step)] {
        Dispatcher::Main().Post([alive, step] {
            if (!alive.Expired()) step();
        });
    };
}

void RewardedVideoFlow::Start() {
    // The tap sound of the watch button is played by the buttons' press hook.
    if (host_.skipsWhenAdsRemoved && Adverts::Removed()) {
        // Queued instead of called directly, so the reward action runs from the dispatcher, just
        // as it does after a real advert.
        OnUi([this] { Complete(true); })();
        return;
    }
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
    if (!Utils::IsHasInternet(true)) return;
    const std::string unitId = Adverts::UnitId(host_.adHost);
    if (unitId.empty() && host_.stopsWithoutUnitId) {
        // Nothing can be shown: the spinner must not stay up for good.
        Log::Info("rewarded video: no ad unit id for " + host_.placement);
        PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
        if (host_.onFailure) host_.onFailure();
        return;
    }
    userGetReward_ = false;
    if (rewardedAd_) rewardedAd_->SetHandlers({});
    rewardedAd_ = Adverts::NewRewarded(host_.adHost);
    // The advert keeps these handlers, so a strong pointer captured in them would make it own
    // itself and never be freed.
    std::weak_ptr<Advert> advert = rewardedAd_;
    Advert::Handlers handlers;
    handlers.onLoaded = OnUi([this, advert] {
        auto ad = advert.lock();
        // A load that finishes after a second Start belongs to an advert already replaced; the
        // comparison with rewardedAd_ keeps it from being shown.
        if (!ad || ad != rewardedAd_ || !ad->IsLoaded()) return;
        StandardEvents::AdStart(true, host_.placement);
        ad->Show();
    });
    handlers.onOpening = OnUi([this] {
        AnalyticsSink::Attribution().LogEvent(
            "af_ad_view", {{"af_adrev_ad_type", Utils::IsAndroid() ? host_.attributionAndroid
                                                                   : host_.attributionOther}});
    });
    handlers.onEarnedReward = OnUi([this] {
        Log::Info("HandleUserEarnedReward");
        userGetReward_ = true;
        App::Instance().user->IncrementRewardedAds();
    });
    // Makes a handler for either failure. The queued step is built per notification because it has
    // to carry that notification's message.
    auto failed = [this](const char* prefix) {
        return [this, prefix](const std::string& message) {
            OnUi([this, prefix, message] {
                Log::Info(prefix + message);
                PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
                if (host_.onFailure) host_.onFailure();
            })();
        };
    };
    handlers.onFailedToLoad = failed("HandleRewardedAdFailedToLoad event received with message: ");
    handlers.onFailedToShow = failed("HandleRewardedAdFailedToShow event received with message: ");
    handlers.onClosed = OnUi([this] {
        Log::Info(std::string("HandleRewardedAdClosed") + (userGetReward_ ? "True" : "False"));
        Complete(userGetReward_);
    });
    rewardedAd_->SetHandlers(std::move(handlers));
    rewardedAd_->Load();
}

// Without a reward this only logs and closes the spinner: a viewer who leaves the advert early
// gets neither onReward nor the completion event.
void RewardedVideoFlow::Complete(bool rewarded) {
    Log::Info("This is executed from the main thread");
    if (rewarded) {
        StandardEvents::AdComplete(true, host_.placement);
        if (host_.onReward) host_.onReward();
    }
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
}

}  // namespace twinsight
