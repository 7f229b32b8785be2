/*
 * Runs adverts through AdsService from creation to closing and compares the ordered list of
 * notifications with the expected one. Notifications come on a thread other than the test's, so
 * Recorder collects them under a lock, while work meant for the UI waits in UiQueue until a test
 * runs it by hand. Play holds the usual order: handlers first, then Load, Drain, a look at
 * IsLoaded, Show and Settle. Outcomes are scripted through JSON settings, so no test depends on
 * chance or on waiting.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AdsService.h"

namespace twinsight {
namespace {

// Records every notification of one advert, and on which thread it came.
struct Recorder {
    // Guards events and onCallerThread, which the handlers write from another thread while the
    // test may be reading.
    std::mutex mutex;
    std::vector<std::string> events;
    bool onCallerThread = false;
    // The thread that constructs the recorder counts as the UI thread, so a Recorder has to be
    // made on the test's own thread.
    std::thread::id caller = std::this_thread::get_id();

    Advert::Handlers Handlers() {
        // Captures this, and the handlers below hold copies of it, so the Recorder must outlive
        // every notification. Play declares it before the advert for that reason.
        auto note = [this](std::string what) {
            std::lock_guard lock(mutex);
            // Or-ing keeps the flag set: one notification on the wrong thread is remembered even
            // if later ones come correctly.
            onCallerThread |= std::this_thread::get_id() == caller;
            events.push_back(std::move(what));
        };
        // The handlers are matched by position, so this order has to follow the members of
        // Advert::Handlers. Two neighbours with the same signature could be swapped without a
        // compile error.
        return {[note] { note("loaded"); },
                [note](const std::string& m) { note("failedToLoad:" + m); },
                [note](const std::string& m) { note("failedToShow:" + m); },
                [note] { note("opening"); },
                [note] { note("earned"); },
                [note] { note("closed"); }};
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The UI thread of these tests: actions posted by the layer wait here until
// the test runs them.
struct UiQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
    AdsService::Post Post() {
        // The returned function refers to this queue, so each test declares the queue before the
        // service and it is destroyed after it.
        return [this](std::function<void()> action) {
            std::lock_guard lock(mutex);
            actions.push_back(std::move(action));
        };
    }
    void Run() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            // Taking the whole list out first lets an action post again while it runs, without
            // locking the mutex twice or changing the vector being walked. What it posts waits for
            // the next Run.
            now.swap(actions);
        }
        for (auto& a : now) a();
    }
};

nlohmann::json Fast(nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json s = {{"fillRate", 1.0}, {"loadSeconds", 0}, {"countdownSeconds", 0}};
    // Keys in extra replace the defaults and new ones are added: {"fillRate", 0.0} turns the
    // certain fill into none and leaves both times at 0.
    s.update(extra);
    return s;
}

// Lets the layer and the UI queue answer each other until both are quiet.
void Settle(AdsService& ads, UiQueue& ui) {
    // Drain comes first because the service posts the actions that Run then executes, and those
    // can give the service new work. The Drain after the loop delivers what the last Run caused.
    for (int i = 0; i < 3; ++i) {
        ads.Drain();
        ui.Run();
    }
    ads.Drain();
}

// Loads and shows one advert, running the UI queue in between, and returns
// what was notified.
std::vector<std::string> Play(AdsService& ads, UiQueue& ui, Advert::Kind kind,
                              const std::string& unit = "unit-1") {
    Recorder recorder;
    auto advert =
        kind == Advert::Kind::rewarded ? ads.CreateRewarded(unit) : ads.CreateInterstitial(unit);
    advert->SetHandlers(recorder.Handlers());
    advert->Load();
    ads.Drain();
    // After a failed load nothing is shown, so the returned list ends with the failedToLoad entry.
    if (advert->IsLoaded()) {
        advert->Show();
        Settle(ads, ui);
    }
    EXPECT_FALSE(recorder.onCallerThread) << "a notification arrived on the UI thread";
    return recorder.Events();
}

void Start(AdsService& ads) {
    ads.Initialize(nullptr);
    // Initialize finishes asynchronously; without this Drain a following Load could still find the
    // service not started.
    ads.Drain();
}

TEST(AdsService, SettingsScriptEveryOutcome) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        nlohmann::json settings;
        Advert::Kind kind;
        std::string unit;
        V expected;
    } cases[] = {
        {"rewarded watched", Fast(), Advert::Kind::rewarded, "u",
         V{"loaded", "opening", "earned", "closed"}},
        {"interstitial shown", Fast(), Advert::Kind::interstitial, "u", V{"loaded", "closed"}},
        {"no fill", Fast({{"fillRate", 0.0}}), Advert::Kind::rewarded, "u",
         V{"failedToLoad:No fill"}},
        {"empty unit id", Fast(), Advert::Kind::rewarded, "",
         V{"failedToLoad:Ad unit id is empty"}},
        {"show fails", Fast({{"failToShow", true}}), Advert::Kind::rewarded, "u",
         V{"loaded", "failedToShow:Ad failed to show"}},
    };
    // Each case gets its own queue and service, so neither settings nor queued actions carry over
    // to the next one.
    for (const auto& c : cases) {
        UiQueue ui;
        AdsService ads(c.settings, ui.Post());
        Start(ads);
        EXPECT_EQ(Play(ads, ui, c.kind, c.unit), c.expected) << c.name;
    }
}

TEST(AdsService, NothingLoadsBeforeTheStartOrWhenUnavailable) {
    UiQueue ui;
    AdsService ads(Fast({{"available", false}}), ui.Post());
    EXPECT_EQ(Play(ads, ui, Advert::Kind::rewarded),
              std::vector<std::string>{"failedToLoad:Advertising is not started"});
    // Starts as true so that the check below passes only if the callback really ran and reported
    // false.
    bool status = true;
    ads.Initialize([&](bool s) { status = s; });
    ads.Drain();
    EXPECT_FALSE(status);
    EXPECT_FALSE(ads.IsInitialized());
}

TEST(AdsService, BlockedInterstitialsFailAtOnceEvenWhenAlreadyLoaded) {
    UiQueue ui;
    AdsService ads(Fast(), ui.Post());
    Start(ads);
    Recorder recorder;
    auto loaded = ads.CreateInterstitial("u");
    loaded->SetHandlers(recorder.Handlers());
    loaded->Load();
    ads.Drain();
    ASSERT_TRUE(loaded->IsLoaded());
    // Blocking after the load shows that Show looks at the block too: this advert ends in
    // failedToShow, while one loaded afterwards ends in failedToLoad with the same text.
    ads.SetInterstitialsBlocked(true);
    loaded->Show();
    Settle(ads, ui);
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::string>{"loaded", "failedToShow:Advertising removed"}));
    EXPECT_EQ(Play(ads, ui, Advert::Kind::interstitial),
              std::vector<std::string>{"failedToLoad:Advertising removed"});
    // Rewarded videos are still offered.
    EXPECT_EQ(Play(ads, ui, Advert::Kind::rewarded).back(), "closed");
}

// A presenter that closes the advert before its countdown ran out.
struct EarlyCloser : AdvertPresenter {
    int presented = 0;
    void Present(Session session) override {
        ++presented;
        EXPECT_TRUE(session.closableEarly);
        // Reports opening and closing but no reward, which is why the expected list lacks
        // "earned".
        session.opened();
        session.closed();
        session.closed();  // a second press changes nothing
    }
};

TEST(AdsService, ClosedBeforeTheRewardEarnsNothing) {
    UiQueue ui;
    AdsService ads(Fast({{"closableEarly", true}}), ui.Post());
    EarlyCloser presenter;
    ads.SetPresenter(&presenter);
    Start(ads);
    EXPECT_EQ(Play(ads, ui, Advert::Kind::rewarded),
              (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(presenter.presented, 1);
}

// Of three Show calls one succeeds: the first comes before the load and the third finds the advert
// already used. The third one's failure is listed before "opening" because the opening waits for
// the UI queue, which runs only in Settle.
TEST(AdsService, AnAdvertShowsOnce) {
    UiQueue ui;
    AdsService ads(Fast(), ui.Post());
    Start(ads);
    Recorder recorder;
    auto advert = ads.CreateRewarded("u");
    advert->SetHandlers(recorder.Handlers());
    advert->Show();  // nothing loaded yet
    advert->Load();
    ads.Drain();
    advert->Show();
    advert->Show();
    Settle(ads, ui);
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"failedToShow:Ad is not ready", "loaded",
                                                           "failedToShow:Ad is not ready",
                                                           "opening", "earned", "closed"}));
}

}  // namespace
}  // namespace twinsight
