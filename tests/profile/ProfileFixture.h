#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MemoryDatabase.h"
#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Extensions.h"
#include "core/Subscription.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "profile/User.h"
#include "support/TempDir.h"

namespace twinsight::testing {

// A fresh registry whose users database is a MemoryDatabase, on a manual
// clock, online, with the analytics sinks in a temp folder and a recorder
// of the profile's events.
class ProfileFixture : public ::testing::Test {
  protected:
    static constexpr const char* kAccount = "acct0000000000000000000000001";

    void SetUp() override {
        App::ResetForTests();
        AppPaths::SetRoot(logs.path());
        clock = std::make_shared<ManualClock>(1767225600.0);
        Clock::Set(clock);
        Extensions::Seed(7);
        AnalyticsSink::SetFolder(logs.path());
        db = std::make_shared<MemoryDatabase>();
        InstallDatabase();
        Utils::SetInternetChecker([this] { return online; });
        Utils::SetNoInternetPopupHandler([this] { ++noInternetPopups; });
        for (const char* name :
             {EventsManager::ON_UPDATE_COINS, EventsManager::ON_UPDATE_BOOSTERS,
              EventsManager::ON_UPDATE_LIVES, EventsManager::ON_UPDATE_STAR_CHEST,
              EventsManager::ON_UPDATE_ISLAND_CHEST, EventsManager::ON_CHANGE_NAME,
              EventsManager::ON_CHANGE_IMG, EventsManager::ON_CHANGE_SOUND,
              EventsManager::ON_CHANGE_MUSIC, EventsManager::ON_ADS_REMOVED}) {
            const std::string event = name;
            subscriptions.emplace_back(*App::Instance().eventsManager, event,
                                       [this, event](const Payload*) { events.push_back(event); });
        }
    }
    void TearDown() override {
        Deliver();
        Utils::SetInternetChecker(nullptr);
        Utils::SetNoInternetPopupHandler(nullptr);
        App::ResetForTests();
        MemoryDatabase::Install("users", nullptr);
        Clock::Set(nullptr);
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
    }

    // Puts the memory database behind every name the users instance may be
    // looked up by.
    void InstallDatabase() {
        MemoryDatabase::Install("users", db);
        ASSERT_EQ(Config::USERS_REFERENCE().GetDatabase(), db);
    }

    // Delivers every pending completion (and the ones they start).
    static void Deliver() {
        for (int i = 0; i < 100 && Dispatcher::Main().RunPending() > 0; ++i) {
        }
    }

    User& user() { return *App::Instance().user; }
    std::string Path(const std::string& member) const {
        return std::string("users/") + kAccount + "/" + member;
    }
    nlohmann::json Stored(const std::string& member) const { return db->At(Path(member)); }

    // Stores `record` and loads it; returns the completion's status.
    std::optional<bool> Load(const nlohmann::json& record) {
        if (!record.is_null()) db->Put(std::string("users/") + kAccount, record);
        std::optional<bool> status;
        user().fech(kAccount, [&](bool ok) { status = ok; });
        Deliver();
        return status;
    }

    // Every event line of one analytics sink file.
    std::vector<nlohmann::json> SinkLines(AnalyticsSink& sink) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(sink.Path());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<MemoryDatabase> db;
    TempDir logs;
    bool online = true;
    int noInternetPopups = 0;
    std::vector<std::string> events;
    std::vector<Subscription> subscriptions;
};

}  // namespace twinsight::testing
