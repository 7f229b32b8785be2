#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/services/Advert.h"
#include "store/AdHost.h"

namespace twinsight {

// The rewarded video flow every watch button runs (the booster offer, the
// shop's spin panel, the daily bonus): the spinner, the connection check,
// a new advert of the host's ad unit, the analytics of the offer's start,
// view and completion, and finally the host's reward or failure action. The
// advertising layer notifies from its own thread; every effect is queued
// onto the UI thread through the main dispatcher, in the order notified, so
// the reward flag is set before the completion step reads it. A flow owned
// by a host that is gone does nothing any more.
class RewardedVideoFlow {
  public:
    struct Host {
        AdHost adHost = AdHost::boosterOffer;
        std::string placement;             // standard analytics placement
        std::string attributionAndroid;    // attribution ad type on Android
        std::string attributionOther;      // ... elsewhere
        bool skipsWhenAdsRemoved = false;  // removal of adverts grants at once
        bool stopsWithoutUnitId = false;   // the booster offer's rule
        std::function<void()> onReward;    // UI thread
        std::function<void()> onFailure;   // UI thread, after the spinner closed
    };

    // The three hosts' constants (actions left empty).
    static Host BoosterOffer();
    static Host SpinPanel();
    static Host DailyBonus();

    explicit RewardedVideoFlow(Host host);
    ~RewardedVideoFlow();
    RewardedVideoFlow(const RewardedVideoFlow&) = delete;
    RewardedVideoFlow& operator=(const RewardedVideoFlow&) = delete;

    // The watch button's press. UI thread.
    void Start();
    // Whether the current advert's reward was reported.
    bool UserGetReward() const { return userGetReward_; }

  private:
    void Complete(bool rewarded);
    // Runs `step` on the UI thread while this flow lives.
    std::function<void()> OnUi(std::function<void()> step);

    Host host_;
    std::shared_ptr<Advert> rewardedAd_;
    bool userGetReward_ = false;
    Lifetime lifetime_;
};

}  // namespace twinsight
