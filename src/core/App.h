#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twinsight {

class Config;
class User;
class GameManager;
class IslandManager;
class PurchaseManager;
class EventsManager;
class Localization;
class TournamentManager;
class StatisticsManager;
class AudioManager;
class Game;
class GameOpponent;

// Deletes a manager through a function made where its class is complete, so
// that the registry can own managers of classes it only declares.
struct ManagerDeleter {
    void (*destroy)(void*) = nullptr;
    template <class T>
    void operator()(T* manager) const {
        destroy(manager);
    }
};
template <class T>
using ManagerPtr = std::unique_ptr<T, ManagerDeleter>;

// A manager built from `args`, to be held by the registry.
template <class T, class... Args>
ManagerPtr<T> MakeManager(Args&&... args) {
    return ManagerPtr<T>(new T(std::forward<Args>(args)...),
                         ManagerDeleter{[](void* manager) { delete static_cast<T*>(manager); }});
}

// The single application-wide registry. It owns one instance of every
// manager for the whole run, the participants of the running match, the
// offset between the device clock and the server clock, and the per-game
// play counters. Every other part of the game reaches shared state through
// App::Instance(). Everything here runs on the UI thread.
//
// The registry is the lowest layer of the game but owns managers of higher
// ones, so it never includes them: each manager's own .cpp registers it with
// TS_REGISTER_MANAGER(Type), and App::CreateManagers builds them from those
// factories in the creation order
//   Config, User, GameManager, IslandManager, PurchaseManager, EventsManager,
//   Localization, TournamentManager, StatisticsManager, AudioManager
// and destroys them in reverse, so a manager may rely on every manager
// created before it for its whole life (AudioManager subscribes to the bus
// in its constructor). Adding a manager: declare its class above, add its
// member below, put `Create(member, "Type")` at its place in CreateManagers
// and TS_REGISTER_MANAGER(Type) in its .cpp. A manager needs a parameterless
// constructor.
class App {
  public:
    // The registry; created (with all managers) on first use.
    static App& Instance();
    // True once Instance() has created the registry.
    static bool Exists();
    // Destroys the registry and its managers so that the next Instance()
    // builds a fresh one. For tests (a fresh App per test) and shutdown; the
    // caller must hold no references into the old registry.
    static void ResetForTests();

    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Server clock minus device clock in whole seconds; 0 until the loading
    // flow sets it from "getServerTime" (SetServerTime).
    std::int64_t deltaTime = 0;

    // Managers, in the declaration order of the registry's fields. Each is
    // created with the registry and never null afterwards (only while the
    // registry is being built or torn down do later ones not exist yet or
    // any more). The registry alone owns them: callers borrow them through
    // App::Instance() and keep no owning copy.
    ManagerPtr<Config> config;
    ManagerPtr<User> user;
    ManagerPtr<Localization> localization;
    ManagerPtr<GameManager> gameManager;
    ManagerPtr<IslandManager> islandManager;
    ManagerPtr<PurchaseManager> purchaseManager;
    ManagerPtr<EventsManager> eventsManager;
    ManagerPtr<StatisticsManager> statisticsManager;

    // The participants of the running match: bots first, the player last.
    // Empty before the first match; replaced wholesale by each match setup
    // (MatchStart); still describes the last match back on the map. Shared:
    // the match flow walks a snapshot of the list while the listeners it
    // raises may remove a participant from it.
    std::vector<std::shared_ptr<GameOpponent>> gameOpponents;

    ManagerPtr<TournamentManager> tournamentManager;
    ManagerPtr<AudioManager> audioManager;

    // The device clock in whole seconds since 1970-01-01 08:00:00 UTC (08:00,
    // not midnight), truncated toward zero. Only differences of two readings
    // within one run use it directly.
    std::int64_t currentTime() const;
    // The server's clock: every stored, uploaded or cross-run timestamp uses
    // this. currentTime() + deltaTime until the sync; after it, the synced
    // server time plus the monotonic time since, so it never follows the
    // device clock when that is set back or forward.
    std::int64_t serverTime() const;
    // Fixes deltaTime from the server's answer (seconds on the same scale as
    // currentTime), reading currentTime at this moment.
    void SetServerTime(std::int64_t serverSeconds);

    // The player's own copy of the running game: the game of the first
    // participant whose uuid is the profile's; null when the player is not
    // (or no longer) a participant. Defined with the participant record
    // (match/GameOpponent.cpp), which the registry does not include.
    Game* GetMyGame() const;
    // The participant whose uuid is given, or null.
    GameOpponent* FindOpponent(const std::string& uuid) const;

    // Starting a match is MatchStart::StartGame (match/MatchStart.h).

    // Per-game play counters, kept in the preferences store under
    // "game_" + gameId + "_default_play_count"; they survive restarts.
    int GetPlayCount(int gameId) const;
    void IncrementPlayCount(int gameId);
    static std::string PlayCountKey(int gameId);

    // The factory TS_REGISTER_MANAGER installs for T; empty until then.
    template <class T>
    static std::function<ManagerPtr<T>()>& FactoryOf() {
        static std::function<ManagerPtr<T>()> factory;
        return factory;
    }

  private:
    App();
    void CreateManagers();
    template <class T>
    void Create(ManagerPtr<T>& slot, const char* name);

    // Undo steps of CreateManagers, run in reverse by the destructor.
    std::vector<std::function<void()>> destroyers_;
    // The last SetServerTime: the server's seconds and the monotonic clock then.
    bool synced_ = false;
    std::int64_t syncedServer_ = 0;
    double syncedMonotonic_ = 0;
};

// Makes the manager class known to the registry; written once in the
// manager's own .cpp, inside namespace twinsight.
#define TS_REGISTER_MANAGER(Type)                                                              \
    namespace {                                                                                \
    const bool ts_manager_##Type = [] {                                                        \
        ::twinsight::App::FactoryOf<Type>() = [] { return ::twinsight::MakeManager<Type>(); }; \
        return true;                                                                           \
    }();                                                                                       \
    }

}  // namespace twinsight
