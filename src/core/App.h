#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/FrozenAction.h"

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

// The single application-wide registry. It owns one instance of every
// manager for the whole run, the participants of the running match, the
// offset between the device clock and the server clock, and the per-game
// play counters. Every other part of the game reaches shared state through
// App::Instance(). Everything here runs on the UI thread.
//
// Adding a manager: declare its class above, add its member below in the
// list of managers, and add one line `Create(member);` to App::CreateManagers
// (App.cpp) at its place in the creation order:
//   Config, User, GameManager, IslandManager, PurchaseManager, EventsManager,
//   Localization, TournamentManager, StatisticsManager, AudioManager.
// Create() also arranges that managers are destroyed in reverse order, so a
// manager may rely on every manager created before it for its whole life
// (AudioManager subscribes to the bus in its constructor). A manager needs a
// parameterless constructor.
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

    // Managers, in the declaration order of the registry's fields. Held by
    // shared_ptr so that App.h needs only declarations of their classes.
    // Null only for a manager that is not built yet in this code base.
    std::shared_ptr<Config> config;
    std::shared_ptr<User> user;
    std::shared_ptr<Localization> localization;
    std::shared_ptr<GameManager> gameManager;
    std::shared_ptr<IslandManager> islandManager;
    std::shared_ptr<PurchaseManager> purchaseManager;
    std::shared_ptr<EventsManager> eventsManager;
    std::shared_ptr<StatisticsManager> statisticsManager;

    // The participants of the running match: bots first, the player last.
    // Empty before the first match; replaced wholesale by each match setup;
    // still describes the last match back on the map.
    std::vector<std::shared_ptr<GameOpponent>> gameOpponents;

    std::shared_ptr<TournamentManager> tournamentManager;
    std::shared_ptr<AudioManager> audioManager;

    // The device clock in whole seconds since 1970-01-01 08:00:00 UTC (08:00,
    // not midnight), truncated toward zero. Only differences of two readings
    // within one run use it directly.
    std::int64_t currentTime() const;
    // currentTime() + deltaTime: every stored, uploaded or cross-run
    // timestamp uses this.
    std::int64_t serverTime() const;
    // Fixes deltaTime from the server's answer (seconds on the same scale as
    // currentTime), reading currentTime at this moment.
    void SetServerTime(std::int64_t serverSeconds);

    // The player's own copy of the running game: the game of the first
    // participant whose uuid is the profile's; null when the player is not
    // (or no longer) a participant, or no profile exists.
    Game* GetMyGame() const;
    // The participant whose uuid is given, or null.
    GameOpponent* FindOpponent(const std::string& uuid) const;

    // Match setup (AppStartGame.cpp): sets up a match of the player's next
    // game, places one participant's scheduled freezes of a type, and opens
    // the match start popup after `time` seconds of game time.
    void StartGame();
    void UpdateFrozen(Game& game, FrozenAction::Type type);
    void ThisWillBeExecutedOnTheMainThread(float time);

    // Per-game play counters, kept in the preferences store under
    // "game_" + gameId + "_default_play_count"; they survive restarts.
    int GetPlayCount(int gameId) const;
    void IncrementPlayCount(int gameId);
    static std::string PlayCountKey(int gameId);

  private:
    App();
    void CreateManagers();
    template <class T>
    void Create(std::shared_ptr<T>& slot);

    // Undo steps of CreateManagers, run in reverse by the destructor.
    std::vector<std::function<void()>> destroyers_;
};

}  // namespace twinsight
