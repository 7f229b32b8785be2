/*
 * Simulates an advertising SDK with one worker thread that runs queued actions in order of their
 * due time. The start, load answers and show results all pass through Notify, so handlers run on
 * that thread, or from the page's timer in the browser build. Request decides how a load ends;
 * Play sends a session of callbacks to the presenter through post_, and those callbacks come back
 * into the queue. mutex_ guards the settings, flags, presenter pointer, queue and random
 * generator. It is released before a handler or the presenter is called, because either may call
 * back into the service.
 */
#include "platform/services/AdsService.h"

#include "platform/engine/Dispatcher.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserTimer.h"
#endif

namespace twinsight {

namespace {

// Seconds a request takes when the settings name none: long enough for the
// spinner to be seen, short enough not to bore.
constexpr double kDefaultLoadSeconds = 0.5;
constexpr double kDefaultCountdownSeconds = 5;

// A function-local static is set up on first use, so another file's static initialiser can install
// a presenter without depending on initialisation order.
AdvertPresenter*& DefaultPresenter() {
    static AdvertPresenter* presenter = nullptr;
    return presenter;
}

}  // namespace

void AdsService::SetDefaultPresenter(AdvertPresenter* presenter) {
    DefaultPresenter() = presenter;
}

AdsService& AdsService::Main() {
    static AdsService service(
        Settings::Instance().Get("adverts"),
        [](std::function<void()> action) { Dispatcher::Main().Post(std::move(action)); });
    // The static's initialiser runs once, so a presenter later set on the service is not
    // overwritten by further calls of Main(). A default installed after the first call has no
    // effect here.
    static const bool presenterSet = [] {
        service.SetPresenter(DefaultPresenter());
        return true;
    }();
    (void)presenterSet;
    return service;
}

AdsService::AdsService(nlohmann::json settings, Post post)
    : settings_(settings.is_object() ? std::move(settings) : nlohmann::json::object()),
      post_(std::move(post)) {
    // Without a post function, actions run at once on the calling thread, so post_ can be called
    // without a check.
    if (!post_) post_ = [](std::function<void()> action) { action(); };
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { Run(); });
#endif
}

AdsService::~AdsService() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that Run cannot miss it between testing stopping_ and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    // An action already running is finished first; those still queued are dropped. The browser
    // build starts no thread, hence the joinable test.
    if (thread_.joinable()) thread_.join();
}

void AdsService::Configure(nlohmann::json settings) {
    std::lock_guard lock(mutex_);
    // Replaces everything and merges nothing: a key missing from the new settings goes back to its
    // default. Anything but an object counts as {}.
    settings_ = settings.is_object() ? std::move(settings) : nlohmann::json::object();
}

nlohmann::json AdsService::CurrentSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

double AdsService::Number(const char* key, double fallback) const {
    std::lock_guard lock(mutex_);
    auto it = settings_.find(key);
    // A value of the wrong type counts as missing: 5 gives 5.0, but the string "5" gives the
    // fallback.
    return it != settings_.end() && it->is_number() ? it->get<double>() : fallback;
}

bool AdsService::Flag(const char* key, bool fallback) const {
    std::lock_guard lock(mutex_);
    auto it = settings_.find(key);
    return it != settings_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

void AdsService::Initialize(std::function<void(bool status)> onComplete) {
    // Read when the call is made, whereas initialized_ changes only when the queued action runs. A
    // Configure in between does not alter this start.
    const bool available = Flag("available", true);
    Notify([this, available, onComplete = std::move(onComplete)] {
        {
            std::lock_guard lock(mutex_);
            initialized_ = available;
        }
        Log::Info(available ? "adverts: started" : "adverts: unavailable");
        if (onComplete) onComplete(available);
    });
}

bool AdsService::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

std::shared_ptr<Advert> AdsService::CreateRewarded(const std::string& unitId) {
    return std::make_shared<Advert>(*this, Advert::Kind::rewarded, unitId);
}

std::shared_ptr<Advert> AdsService::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<Advert>(*this, Advert::Kind::interstitial, unitId);
}

void AdsService::SetPresenter(AdvertPresenter* presenter) {
    std::lock_guard lock(mutex_);
    presenter_ = presenter;
}

void AdsService::SetInterstitialsBlocked(bool blocked) {
    std::lock_guard lock(mutex_);
    interstitialsBlocked_ = blocked;
}

bool AdsService::InterstitialsBlocked() const {
    std::lock_guard lock(mutex_);
    return interstitialsBlocked_;
}

void AdsService::Notify(std::function<void()> action, double seconds) {
#ifdef __EMSCRIPTEN__
    // No layer thread in the browser: the page's timer runs the action (the
    // same delay keeps the order of the calls, as the queue does).
    BrowserTimer::After(seconds, std::move(action));
    return;
#endif
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    {
        std::lock_guard lock(mutex_);
        // Equal due times keep their insertion order in a multimap; otherwise the earlier time
        // wins. An action queued with delay 0.5 is overtaken by one queued just after it with
        // delay 0.
        queue_.emplace(due, std::move(action));
    }
    wake_.notify_all();
}

bool AdsService::OnNotificationThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void AdsService::Drain() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] {
        // busy_ covers the action already taken off the queue but not yet finished. For the same
        // reason an action must not call Drain itself: busy_ would stay true while it waits.
        // Entries due later do not hold it up.
        return !busy_ && (queue_.empty() || queue_.begin()->first > Clock::now());
    });
}

void AdsService::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = queue_.begin();
        if (first->first > Clock::now()) {
            // Sleeps until the entry is due, or until Notify wakes it. The loop then looks at the
            // front again, since an earlier entry may have arrived.
            wake_.wait_until(lock, first->first);
            continue;
        }
        auto action = std::move(first->second);
        queue_.erase(first);
        // The entry has left the queue, so this flag is what tells Drain that work is still going
        // on. The lock is dropped for the call because actions use Notify and the getters, which
        // take the same mutex.
        busy_ = true;
        lock.unlock();
        action();
        lock.lock();
        busy_ = false;
        wake_.notify_all();
    }
}

void AdsService::Request(std::shared_ptr<Advert> advert) {
    // The delay is fixed now, but the fill rate, start and block are examined when the answer is
    // due, so changes made during the wait count.
    const double delay = Number("loadSeconds", kDefaultLoadSeconds);
    Notify(
        [this, advert] {
            std::string failure;
            {
                std::lock_guard lock(mutex_);
                // Looked up directly because Number would lock mutex_ a second time, and it is not
                // recursive.
                const auto fill = settings_.find("fillRate");
                const double fillRate =
                    fill != settings_.end() && fill->is_number() ? fill->get<double>() : 1.0;
                // The first reason that applies is reported, so an empty unit id before the start
                // gives "Advertising is not started".
                if (!initialized_) {
                    failure = "Advertising is not started";
                } else if (advert->UnitId().empty()) {
                    failure = "Ad unit id is empty";
                } else if (advert->GetKind() == Advert::Kind::interstitial &&
                           interstitialsBlocked_) {
                    failure = "Advertising removed";
                } else if (!(std::uniform_real_distribution<double>(0.0, 1.0)(random_) <
                             fillRate)) {
                    failure = "No fill";
                }
            }
            {
                // The state changes before the handlers run, so a handler already finds the advert
                // loaded or done.
                std::lock_guard lock(advert->mutex_);
                advert->state_ = failure.empty() ? Advert::State::loaded : Advert::State::done;
            }
            auto handlers = advert->HandlersCopy();
            if (failure.empty()) {
                if (handlers.onLoaded) handlers.onLoaded();
            } else if (handlers.onFailedToLoad) {
                handlers.onFailedToLoad(failure);
            }
        },
        delay);
}

void AdsService::Play(std::shared_ptr<Advert> advert) {
    const bool rewarded = advert->GetKind() == Advert::Kind::rewarded;
    std::string failure;
    if (Flag("failToShow", false)) failure = "Ad failed to show";
    // Replaces a scripted failure's message when both apply to an interstitial.
    if (!rewarded && InterstitialsBlocked()) failure = "Advertising removed";
    auto finish = [advert] {
        std::lock_guard lock(advert->mutex_);
        advert->state_ = Advert::State::done;
    };
    if (!failure.empty()) {
        Notify([advert, failure, finish] {
            finish();
            auto handlers = advert->HandlersCopy();
            if (handlers.onFailedToShow) handlers.onFailedToShow(failure);
        });
        return;
    }
    AdvertPresenter::Session session;
    session.rewarded = rewarded;
    session.countdownSeconds = Number("countdownSeconds", kDefaultCountdownSeconds);
    session.closableEarly = Flag("closableEarly", false);
    // Each step answers once, on this layer's thread, in the order called,
    // however often the presenter calls it.
    auto once = [this](std::function<void()> step) {
        // The flag is shared because the step is copied along with the session; a call through one
        // copy also uses up the others.
        auto done = std::make_shared<std::once_flag>();
        return [this, step = std::move(step), done] {
            std::call_once(*done, [this, &step] { Notify(step); });
        };
    };
    session.opened = once([advert] {
        auto handlers = advert->HandlersCopy();
        if (advert->GetKind() == Advert::Kind::rewarded && handlers.onOpening) handlers.onOpening();
    });
    if (rewarded) {
        // Left empty for interstitials, so whoever plays the session must test earned before
        // calling it.
        session.earned = once([advert] {
            auto handlers = advert->HandlersCopy();
            if (handlers.onEarnedReward) handlers.onEarnedReward();
        });
    }
    session.closed = once([advert, finish] {
        finish();
        auto handlers = advert->HandlersCopy();
        if (handlers.onClosed) handlers.onClosed();
    });
    post_([this, session]() mutable {
        // Looked up when the posted action runs, so a presenter exchanged since Play is respected.
        // The lock ends before Present, which may call opened at once and so reach Notify, where
        // mutex_ is taken again.
        AdvertPresenter* presenter = nullptr;
        {
            std::lock_guard lock(mutex_);
            presenter = presenter_;
        }
        if (presenter) {
            presenter->Present(std::move(session));
            return;
        }
        // No screen: the advert plays out on its own.
        session.opened();
        const double length = session.countdownSeconds;
        Notify(
            [session] {
                // With a countdown of 5, opened is queued at once, and five seconds later earned
                // and then closed are queued, so the reward is reported before the closing.
                if (session.earned) session.earned();
                session.closed();
            },
            length);
    });
}

}  // namespace twinsight
