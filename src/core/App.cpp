#include "core/App.h"

#include <cstdlib>

#include "platform/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace twinsight {

namespace {

App* instance_ = nullptr;

// 1970-01-01 08:00:00 UTC, the origin of the game's device clock.
constexpr double kClockOrigin = 8.0 * 3600.0;

const char* PlatformIdentifier() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "Apple";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Unknown";
#endif
}

}  // namespace

App& App::Instance() {
    if (instance_ == nullptr) {
        // Published before the managers are built: a manager's constructor
        // may reach the managers created before it through Instance().
        instance_ = new App();
        instance_->CreateManagers();
    }
    return *instance_;
}

bool App::Exists() {
    return instance_ != nullptr;
}

void App::ResetForTests() {
    App* old = instance_;
    if (old == nullptr) return;
    delete old;
    instance_ = nullptr;
}

App::App() = default;

App::~App() {
    gameOpponents.clear();
    for (auto it = destroyers_.rbegin(); it != destroyers_.rend(); ++it) (*it)();
}

template <class T>
void App::Create(ManagerPtr<T>& slot, const char* name) {
    const auto& factory = FactoryOf<T>();
    if (!factory) {
        // A build fault, not a state to run on: every caller relies on the
        // manager being there.
        Log::Error(std::string("registry: ") + name +
                   " is not registered (TS_REGISTER_MANAGER in its .cpp, linked in whole)");
        std::abort();
    }
    slot = factory();
    destroyers_.push_back([&slot] { slot.reset(); });
}

void App::CreateManagers() {
    // The creation order is part of the contract (see App.h); add a manager
    // at its place.
    Create(config, "Config");
    Create(user, "User");
    Create(gameManager, "GameManager");
    Create(islandManager, "IslandManager");
    Create(purchaseManager, "PurchaseManager");
    Create(eventsManager, "EventsManager");
    Create(localization, "Localization");
    Create(tournamentManager, "TournamentManager");
    Create(statisticsManager, "StatisticsManager");
    Create(audioManager, "AudioManager");
    Log::Info(std::string("platform: ") + PlatformIdentifier());
}

std::int64_t App::currentTime() const {
    return static_cast<std::int64_t>(Clock::Current().UnixSeconds() - kClockOrigin);
}

std::int64_t App::serverTime() const {
    // From the sync on, the server's time is carried on by the monotonic
    // clock: a device clock set back (or forward) while the game runs moves
    // no lives, freezes or daily timers. A clock replaced since the sync (a
    // test's) has another origin; the device clock and the delta serve then.
    if (synced_) {
        double elapsed = Clock::Current().MonotonicSeconds() - syncedMonotonic_;
        if (elapsed >= 0) return syncedServer_ + static_cast<std::int64_t>(elapsed);
    }
    return currentTime() + deltaTime;
}

void App::SetServerTime(std::int64_t serverSeconds) {
    deltaTime = serverSeconds - currentTime();
    synced_ = true;
    syncedServer_ = serverSeconds;
    syncedMonotonic_ = Clock::Current().MonotonicSeconds();
}

std::string App::PlayCountKey(int gameId) {
    return "game_" + std::to_string(gameId) + "_default_play_count";
}

int App::GetPlayCount(int gameId) const {
    const int value = Prefs::Instance().GetInt(PlayCountKey(gameId), 0);
    Log::Info("set: " + std::to_string(value));
    return value;
}

void App::IncrementPlayCount(int gameId) {
    Prefs& prefs = Prefs::Instance();
    const int value = prefs.GetInt(PlayCountKey(gameId), 0) + 1;
    prefs.SetInt(PlayCountKey(gameId), value);
    Log::Info("set.: " + std::to_string(value));
}

}  // namespace twinsight
