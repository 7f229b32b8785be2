#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "content/Config.h"
#include "core/App.h"
#include "core/Localization.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AdsService.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Prefs.h"
#include "platform/services/Settings.h"
#include "profile/User.h"
#include "store/PurchaseManager.h"
#include "support/CloudFixture.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "ui/PopupsManager.h"

namespace twinsight::testing {

// The daily rewards, shop and offers against the real embedded cloud: a
// signed-in account whose profile and configuration the game loads through
// its own clients, a scene with a popup layer at 1334 x 750, adverts that
// answer at once, the network up. Screens are driven the way a player
// drives them: presses of named views through the script runner, frames of
// 1/60 s.
class ScreenFixture : public ::testing::Test {
  protected:
    // Configuration values the screens read, seeded into the cloud.
    static nlohmann::json ScreenConfig() {
        return {
            {"shop",
             {{"beginner",
               {{"coins", 3000}, {"hint", 3}, {"frozen", 0}, {"radar", 3}, {"live", 3}}},
              {"super",
               {{"coins", 20000}, {"hint", 9}, {"frozen", 9}, {"radar", 9}, {"live", 9}}}}},
            {"offers",
             {{"promo1",
               {{"discount", 35},
                {"duration", 10800},
                {"step", 15},
                {"prize",
                 {{"coins", 5000}, {"hint", 5}, {"radar", 4}, {"frozen", 3}, {"lives", 24}}}}}}},
            {"spinFreeRotation", 43200},
            {"advOfferPrize", 1000},
            {"facebookPrizeValue", 300},
            {"adv", {{"advBoosterPrize", {{"name", "radar"}, {"value", 2}}}}},
            {"dailyEvents",
             {{"day0",
               {{"id", 0},
                {"type", "win_x_games"},
                {"value", 3},
                {"prizes", {{"coins", 100}, {"hint", 2}, {"live", 1}}}}},
              {"day1",
               {{"id", 1}, {"type", "use_x_hints"}, {"value", 5}, {"prizes", {{"coins", 50}}}}},
              {"day2",
               {{"id", 2}, {"type", "play_x_minutes"}, {"value", 10}, {"prizes", {{"radar", 2}}}}},
              {"day3",
               {{"id", 3},
                {"type", "find_x_differences"},
                {"value", 20},
                {"prizes", {{"coins", 80}}}}},
              {"day4",
               {{"id", 4}, {"type", "use_x_radars"}, {"value", 3}, {"prizes", {{"frozen", 2}}}}},
              {"day5",
               {{"id", 5},
                {"type", "freeze_x_players"},
                {"value", 3},
                {"prizes", {{"coins", 120}}}}},
              {"day6",
               {{"id", 6},
                {"type", "beat_x_players"},
                {"value", 6},
                {"prizes", {{"coins", 150}, {"live", 2}}}}}}}};
    }

    static CloudFixture::Options CloudOptions(const std::filesystem::path& content) {
        CloudFixture::WriteSmallContent(content);
        const auto file = content / "db" / "config.json";
        nlohmann::json tree = nlohmann::json::parse(std::ifstream(file));
        // Every configuration key the studio writes (absent keys are asked
        // for again and again), with the values these tests count on.
        const nlohmann::json studio = nlohmann::json::parse(
            std::ifstream(std::filesystem::path(TS_CONTENT_DIR) / "db" / "config.json"), nullptr,
            false);
        if (studio.is_object() && studio.contains("config")) tree["config"] = studio["config"];
        tree["config"].merge_patch(ScreenConfig());
        tree["config"]["dailyEvents"] = ScreenConfig()["dailyEvents"];
        std::ofstream(file) << tree.dump(2);
        CloudFixture::Options options;
        options.installDefaults = true;
        options.contentDir = content;
        return options;
    }

    void SetUp() override {
        ASSERT_TRUE(cloud_->Ok()) << cloud_->Error();
        // The device clock stands still unless a test moves it, so timers and
        // stored timestamps read exactly however slowly the machine runs.
        Clock::Set(clock_);
        Utils::SetInternetChecker([this] { return online; });
        AdsService::Main().Configure(
            {{"fillRate", 1.0}, {"loadSeconds", 0}, {"countdownSeconds", 0.5}});
        AdsService::Main().Initialize(nullptr);
        AdsService::Main().SetInterstitialsBlocked(false);
        // Every test starts from a new profile (100 coins, 5 lives, a booster
        // of each kind).
        cloud_->Write(cloud_->Users().Child("users/" + cloud_->UserId()), nullptr);
        Boot(root_.path(), cloud_->UserId());
    }

    // Starts the game afresh on the application root `root`: a new
    // registry (its store layer reads that root's pending purchases), an
    // empty scene with a popup layer, the configuration and the profile of
    // account `uid` from the cloud, the store initialised.
    static void Boot(const std::filesystem::path& root, const std::string& uid) {
        // A new process starts with no purchase callback waiting.
        PurchaseManager::onPurchase = nullptr;
        App::ResetForTests();
        AppPaths::SetRoot(root);
        AnalyticsSink::SetFolder(root / "logs");
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
        View* layer = Scenes::Main().Root()->CreateChild("Popups");
        layer->SetTag("popups");
        layer->Rect().Stretch();
        App& app = App::Instance();
        bool configured = false, loaded = false, ok = false;
        app.config->fech([&](bool status) {
            configured = true;
            ok = status;
        });
        ASSERT_TRUE(RunFrames([&] { return configured; })) << "configuration";
        ASSERT_TRUE(ok);
        app.user->fech(uid, [&](bool status) {
            loaded = true;
            ok = status;
        });
        ASSERT_TRUE(RunFrames([&] { return loaded; })) << "profile";
        ASSERT_TRUE(ok);
        ASSERT_TRUE(RunFrames([] {
            return App::Instance().purchaseManager->controller != nullptr;
        })) << "store";
    }

    void TearDown() override {
        FrameLoop::Main().Reset();
        AdsService::Main().Drain();
        Dispatcher::Main().RunPending();
        Utils::SetInternetChecker(nullptr);
        App::ResetForTests();
        Settings::Instance().Load(Settings::DefaultFile());
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
        Clock::Set(nullptr);
    }

    // Runs frames of 1/60 s (with a short real pause each, so the cloud and
    // the advertising layer can answer) until `done` holds; false after
    // `seconds` of real time.
    static bool RunFrames(const std::function<bool()>& done,
                          double seconds = CloudFixture::kPatienceSeconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            FrameLoop::Main().Tick(ScriptRunner::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs `seconds` of game time in frames of 1/60 s, pausing a little each
    // frame so that answers from outside the process come in.
    static void RunFor(double seconds) {
        const long frames = std::lround(seconds / ScriptRunner::kFrameSeconds);
        for (long f = 0; f < frames; ++f) {
            FrameLoop::Main().Tick(ScriptRunner::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Presses the view named `name` (a name or a path tail) as a player
    // would, waiting for it to become pressable.
    static void Press(const std::string& name) {
        std::vector<ScriptRunner::Step> steps;
        std::string error;
        ASSERT_TRUE(ScriptRunner::Parse(nlohmann::json::array({{{"press", name}}}), steps, error))
            << error;
        ScriptRunner::Hooks hooks;
        hooks.frame = [](double s) {
            FrameLoop::Main().Tick(s);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            return true;
        };
        hooks.realTime = false;
        std::string failure;
        ASSERT_TRUE(ScriptRunner::Run(steps, hooks, failure)) << failure;
    }
    static bool Pressable(const std::string& name) {
        return ScriptRunner::FindPressable(name) != nullptr;
    }
    static View* Popup(PopupsManager::Type type) {
        View* layer = PopupsManager::Layer();
        if (!layer) return nullptr;
        for (size_t i = 0; i < layer->ChildCount(); ++i)
            if (layer->Child(i)->Name() == PopupsManager::Name(type)) return layer->Child(i);
        return nullptr;
    }
    static bool Open(PopupsManager::Type type) {
        return Popup(type) != nullptr && PopupsManager::PopupShowed(type);
    }

    // The profile as the cloud holds it.
    nlohmann::json Stored(const std::string& member) {
        auto value =
            cloud_->Read(cloud_->Users().Child("users/" + cloud_->UserId() + "/" + member));
        return value ? *value : nlohmann::json();
    }
    // Waits until the cloud holds `expected` at `member`.
    bool StoredBecomes(const std::string& member, const nlohmann::json& expected) {
        return RunFrames([&] { return Stored(member) == expected; }, 10);
    }

    static void Shoot(const std::string& name) {
        EXPECT_EQ(Screenshots::Take(name).size(), 3u) << name;
    }

    static inline std::unique_ptr<TempDir> content_;
    static inline std::unique_ptr<CloudFixture> cloud_;

    static void SetUpTestSuite() {
        content_ = std::make_unique<TempDir>();
        cloud_ = std::make_unique<CloudFixture>(CloudOptions(content_->path()));
    }
    static void TearDownTestSuite() {
        cloud_.reset();
        content_.reset();
    }

    TempDir root_;
    std::shared_ptr<ManualClock> clock_ =
        std::make_shared<ManualClock>(Clock::Current().UnixSeconds());
    bool online = true;
};

}  // namespace twinsight::testing
