#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "platform/services/Advert.h"
#include "platform/services/AdvertPresenter.h"

namespace twinsight {

// The local advertising layer: the advertising SDK of our machines. It
// makes rewarded and interstitial adverts (Advert), decides from its
// settings whether a request is filled and whether showing fails, and
// plays a filled advert through the presenter the game installs (the house
// advert). Like a real SDK it notifies from a thread of its own, never the
// UI thread; the game queues the effects through the main-thread
// dispatcher.
//
// Settings ("adverts"): {"fillRate": 0..1 (1: every request filled, 0:
// none), "loadSeconds": delay before a request is answered, "countdownSeconds":
// length of an advert before it can be closed, "failToShow": a filled advert
// fails when shown, "closableEarly": the close button is there from the start,
// "available": false makes the start fail}. Tests script every outcome with
// these.
class AdsService {
  public:
    // Queues an action onto the UI thread (the game passes the main
    // dispatcher).
    using Post = std::function<void(std::function<void()>)>;

    // The process-wide layer, configured from the settings' "adverts" and
    // presenting on the main dispatcher through the default presenter.
    static AdsService& Main();
    // The presenter Main() starts with; the game's screen side installs it
    // when it is linked in (before Main() is first used).
    static void SetDefaultPresenter(AdvertPresenter* presenter);

    AdsService(nlohmann::json settings, Post post);
    ~AdsService();
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    // Replaces the settings (tests script outcomes between adverts).
    void Configure(nlohmann::json settings);
    nlohmann::json CurrentSettings() const;

    // Starts the layer; onComplete(true) on the layer's thread, or false
    // when the settings make it unavailable. Adverts requested before the
    // start completes fail to load.
    void Initialize(std::function<void(bool status)> onComplete);
    bool IsInitialized() const;

    std::shared_ptr<Advert> CreateRewarded(const std::string& unitId);
    std::shared_ptr<Advert> CreateInterstitial(const std::string& unitId);

    // The presenter is used on the UI thread; null plays adverts without
    // a screen. It must outlive its installation.
    void SetPresenter(AdvertPresenter* presenter);
    // After the advert removal was bought: every interstitial request and
    // show from now on fails with "Advertising removed". Rewarded adverts
    // are not affected.
    void SetInterstitialsBlocked(bool blocked);
    bool InterstitialsBlocked() const;

    // Runs `action` on the layer's thread after `seconds` (0: as soon as it
    // is free). Notifications keep their order.
    void Notify(std::function<void()> action, double seconds = 0);
    // Whether the caller runs on the layer's thread (tests).
    bool OnNotificationThread() const;
    // Blocks until every notification due by now has run (tests).
    void Drain();

  private:
    friend class Advert;
    // Answers a Load of `advert`.
    void Request(std::shared_ptr<Advert> advert);
    // Plays a loaded `advert`.
    void Play(std::shared_ptr<Advert> advert);
    void Run();
    double Number(const char* key, double fallback) const;
    bool Flag(const char* key, bool fallback) const;

    using Clock = std::chrono::steady_clock;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    nlohmann::json settings_;
    Post post_;
    AdvertPresenter* presenter_ = nullptr;
    bool initialized_ = false;
    bool interstitialsBlocked_ = false;
    std::mt19937 random_{std::random_device{}()};
    std::thread thread_;
};

}  // namespace twinsight
