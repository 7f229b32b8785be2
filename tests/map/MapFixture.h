#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/Config.h"
#include "content/IslandManager.h"
#include "core/App.h"
#include "core/ScenesBridge.h"
#include "core/Utils.h"
#include "match/GameManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"
#include "ui/PopupsManager.h"

namespace twinsight::testing {

// The map against a real embedded cloud seeded with the studio's generated
// configuration and catalogues (six islands of ten games, a star chest of
// 20 stars, a first island chest after five games). A fresh registry signs
// the test account's profile in through the real profile operations,
// loads the configuration and catalogues through their managers and shows
// the real "Main" scene; frames run on a fixed step while cloud answers
// arrive. Log lines are kept for checks.
class MapFixture : public ::testing::Test {
  protected:
    static constexpr double kStep = 1.0 / 60.0;

    // Seeds `content` with the generated configuration, a copy of the
    // rosters and whatever `edit` changes in the configuration tree.
    static void WriteContent(const std::filesystem::path& content,
                             const std::function<void(nlohmann::json&)>& edit) {
        std::ifstream in(std::filesystem::path(TS_CONTENT_DIR) / "db" / "config.json");
        nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(tree.is_object()) << "no generated content; build the studio content first";
        if (edit) edit(tree);
        std::filesystem::create_directories(content / "db");
        std::ofstream(content / "db" / "config.json") << tree.dump();
        std::error_code ec;
        std::filesystem::create_directories(content / "resources" / "Jsons");
        for (const char* roster : {"opponents.json", "default.json"})
            std::filesystem::copy_file(
                std::filesystem::path(TS_CONTENT_DIR) / "resources" / "Jsons" / roster,
                content / "resources" / "Jsons" / roster,
                std::filesystem::copy_options::overwrite_existing, ec);
    }

    // Starts the cloud and the registry; `edit` may change the configuration.
    void Start(const std::function<void(nlohmann::json&)>& edit = nullptr,
               bool manualServerClock = false) {
        AppPaths::SetRoot(root.path());
        AnalyticsSink::SetFolder(root.path() / "logs");
        logSink = Log::AddSink([this](Log::Level, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
        WriteContent(root / "content", edit);
        CloudFixture::Options options;
        options.installDefaults = true;
        options.contentDir = root / "content";
        options.manualServerClock = manualServerClock;
        cloud = std::make_unique<CloudFixture>(options);
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
        App::ResetForTests();
        Utils::SetInternetChecker([] { return true; });
        Screen::Main().Resize(1334, 750);
        LoadProfileAndCatalogues();
    }

    void LoadProfileAndCatalogues() {
        App& app = App::Instance();
        // The loading flow takes the server's clock.
        app.SetServerTime(static_cast<std::int64_t>(cloud->ServerClock()
                                                        ? cloud->ServerClock()->UnixSeconds()
                                                        : Clock::Current().UnixSeconds()));
        int done = 0;
        bool ok = true;
        auto count = [&](bool status) {
            ok = ok && status;
            ++done;
        };
        app.user->fech(cloud->UserId(), count);
        app.config->fech(count);
        app.gameManager->fech(count);
        app.islandManager->fech(count);
        ASSERT_TRUE(CloudFixture::RunUntil([&] { return done == 4; })) << "loading did not finish";
        ASSERT_TRUE(ok);
    }

    void TearDown() override {
        Scenes::Main().Clear();
        FrameLoop::Main().Reset();
        Utils::SetInternetChecker(nullptr);
        ScenesBridge::Main().Clear();
        App::ResetForTests();
        cloud.reset();
        if (logSink) Log::RemoveSink(logSink);
        Config::main_coins_pannel_position_x = Config::main_coins_pannel_position_y =
            Config::main_coins_pannel_position_z = 0;
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
    }

    User& user() { return *App::Instance().user; }
    Prefs& prefs() { return Prefs::Instance(); }

    void ShowMap() {
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) FrameLoop::Main().Tick(kStep);
    }
    // Runs frames until `done` holds (cloud answers arrive in between);
    // false after 30 s of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(CloudFixture::kPatienceSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            FrameLoop::Main().Tick(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames for `seconds` of game time, with cloud answers delivered.
    void Seconds(double seconds) {
        for (double t = 0; t < seconds; t += kStep) {
            FrameLoop::Main().Tick(kStep);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    View* Popup(PopupsManager::Type type) const {
        View* layer = PopupsManager::Layer();
        if (!layer) return nullptr;
        const std::string name = PopupsManager::Name(type);
        for (size_t i = 0; i < layer->ChildCount(); ++i)
            if (layer->Child(i)->Name() == name) return layer->Child(i);
        return nullptr;
    }
    // Presses the button at `path` below `from` (the scene root by default).
    bool Press(const std::string& path, View* from = nullptr) {
        View* base = from ? from : Scenes::Main().Root();
        View* target = base ? base->Find(path) : nullptr;
        if (!target) target = base ? base->FindDeep(path) : nullptr;
        Button* button = target ? target->GetComponent<Button>() : nullptr;
        return button && button->Click();
    }
    int LinesWith(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex);
        int n = 0;
        for (const auto& line : logLines) n += line.find(part) != std::string::npos;
        return n;
    }
    // The profile as stored in the cloud.
    nlohmann::json Stored(const std::string& member) {
        auto value = cloud->Read(cloud->Users().Child("users/" + cloud->UserId() + "/" + member));
        return value ? *value : nlohmann::json();
    }

    TempDir root;
    std::unique_ptr<CloudFixture> cloud;
    std::mutex logMutex;
    std::vector<std::string> logLines;
    int logSink = 0;
};

}  // namespace twinsight::testing
