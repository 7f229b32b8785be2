#include "app/MatchSimulationRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "content/IslandManager.h"
#include "content/IslandProperty.h"
#include "core/App.h"
#include "core/Extensions.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/Clock.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "play/PlayerSimulation.h"
#include "play/popups/PopupWinGame.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {

constexpr double kFrame = 1.0 / 30.0;
// A match that has not ended after this much game time is given up.
constexpr double kMatchLimitSeconds = 45.0 * 60.0;
// Giving up waiting for the map or the next match after this much real time.
constexpr double kWaitLimitSeconds = 120.0;

struct Match {
    int game = -1, island = -1;
    double findSeconds = 0;  // mean play time per find
    int bestPoints = 0;      // what finding everything at once would have scored
    bool won = false;
    int points = 0;
    int stars = 0;
    double seconds = 0;
    int misses = 0;
    int boosters = 0;
};

class Runner {
  public:
    Runner(const MatchSimulationRun::Options& options, std::FILE* out)
        : options_(options), out_(out) {
        PlayerSimulation::ParsePolicy(options.policy, policy_);
        // The bots' pace and the opponents' chat draw from the shared
        // generator: seeding it too makes a run repeatable as a whole.
        Extensions::Seed(options.seed);
        clock_ = std::make_shared<ManualClock>(Clock::Current().UnixSeconds());
        Clock::Set(clock_);
    }
    ~Runner() { Clock::Set(nullptr); }

    int Run() {
        for (int n = 1; n <= options_.matches; ++n) {
            if (!ReachMap()) return Fail("the map did not come up");
            if (!StartFromMap()) return Fail("the match did not start");
            Match match;
            if (!PlayOne(n, match)) return Fail("match " + std::to_string(n) + " did not end");
            matches_.push_back(match);
            std::fprintf(out_,
                         "match %d: game %d, %s, points %d, stars %d, %.0f s, misses %d, "
                         "boosters %d, %.1f s per find\n",
                         n, match.game, match.won ? "won" : "lost", match.points, match.stars,
                         match.seconds, match.misses, match.boosters, match.findSeconds);
            std::fflush(out_);
            PressNamed("Continue");
            for (int i = 0; i < 10; ++i) Frame(true);
        }
        Summary();
        return 0;
    }

  private:
    int Fail(const std::string& why) {
        std::fprintf(out_, "simulation stopped: %s\n", why.c_str());
        Summary();
        return 1;
    }

    void Summary() {
        const double count = matches_.empty() ? 1.0 : static_cast<double>(matches_.size());
        int wins = 0;
        double points = 0, stars = 0, seconds = 0, misses = 0, boosters = 0;
        for (const Match& m : matches_) {
            wins += m.won ? 1 : 0;
            points += m.points;
            stars += m.stars;
            seconds += m.seconds;
            misses += m.misses;
            boosters += m.boosters;
        }
        std::fprintf(
            out_,
            "summary: %zu matches (%s), win rate %.0f%%, mean points %.0f, mean stars %.2f, "
            "mean length %.0f s, misses %.2f and boosters %.2f per match\n",
            matches_.size(), options_.policy.c_str(), 100.0 * wins / count, points / count,
            stars / count, seconds / count, misses / count, boosters / count);
        IslandTable();
        std::fflush(out_);
    }

    // Per island: how long a find took, the stars, the win rate, and the
    // range of points a perfect player would have scored in its games.
    void IslandTable() {
        std::map<int, std::vector<const Match*>> islands;
        for (const Match& m : matches_) islands[m.island].push_back(&m);
        std::fprintf(out_, "island  matches  find time  stars  win rate  best points\n");
        for (auto& [island, list] : islands) {
            double find = 0, stars = 0;
            int wins = 0, lowest = 1 << 30, highest = 0;
            for (const Match* m : list) {
                find += m->findSeconds;
                stars += m->stars;
                wins += m->won ? 1 : 0;
                lowest = std::min(lowest, m->bestPoints);
                highest = std::max(highest, m->bestPoints);
            }
            const double n = static_cast<double>(list.size());
            std::fprintf(out_, "%6d  %7zu  %7.1f s  %5.2f  %7.0f%%  %d-%d\n", island, list.size(),
                         find / n, stars / n, 100.0 * wins / n, lowest, highest);
        }
    }

    // One frame on the simulation clock. Away from the pictures the cloud
    // answers in real time, so those frames leave it a moment.
    void Frame(bool waitForNetwork) {
        clock_->Advance(kFrame);
        FrameLoop::Main().Tick(kFrame);
        if (waitForNetwork) std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }

    bool PressNamed(const std::string& name) {
        View* layer = PopupsManager::Layer();
        View* root = layer && layer->ChildCount() > 0 ? layer : Scenes::Main().Root();
        if (!root) return false;
        std::vector<Button*> buttons;
        root->GetComponentsInChildren(buttons);
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            View* view = (*it)->GetView();
            if (view->Name() == name && view->ActiveInHierarchy() && (*it)->interactable)
                return (*it)->Click();
        }
        return false;
    }

    // Closes the dialog on top of the map with the first button a person
    // would press to get rid of it.
    void DismissMapPopup() {
        for (const char* name : {"Close", "CloseButton", "ButtonClose", "Collect", "Ok", "OK",
                                 "Continue", "Later", "No", "Claim"})
            if (PressNamed(name)) return;
        // A dialog without any such button is taken away, as a back press would.
        View* layer = PopupsManager::Layer();
        if (layer && layer->ChildCount() > 0)
            PopupsManager::RemovePopup(layer->Child(layer->ChildCount() - 1));
    }

    // Signs in as a guest when the sign-in screen asks, and waits for the map.
    bool ReachMap() {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               kWaitLimitSeconds) {
            Frame(true);
            const std::string scene = Scenes::Main().CurrentName();
            if (scene == "Preloader") PressNamed("GuestButton");
            if (scene == "Main") return true;
        }
        return false;
    }

    // Presses the map's play button until the match scene comes, answering
    // the map's own dialogs (daily rewards, offers) on the way.
    bool StartFromMap() {
        const auto& user = App::Instance().user;
        const auto start = std::chrono::steady_clock::now();
        double sincePress = 1e9, popupSeconds = 0;
        while (Scenes::Main().CurrentName() != "Game") {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                kWaitLimitSeconds)
                return false;
            Frame(true);
            if (Scenes::Main().CurrentName() != "Main") continue;
            if (PopupsManager::PopupShowed(PopupsManager::Type::PopupBeginLevel)) continue;
            if (PopupsManager::AnyPopupShowed()) {
                popupSeconds += kFrame;
                if (popupSeconds > 1.5) {
                    popupSeconds = 0;
                    DismissMapPopup();
                }
                continue;
            }
            sincePress += kFrame;
            if (sincePress < 3.0) continue;
            // Out of lives: the lives come back with time, as they do for a
            // person.
            if (user && user->lives <= 0) {
                clock_->Advance(1800.0);
                continue;
            }
            sincePress = 0;
            ScriptedInput::PressButton("Main/Content/PlayButton");
        }
        return true;
    }

    bool PlayOne(int n, Match& match) {
        PlayerSimulation player(policy_, options_.seed + static_cast<std::uint32_t>(n) * 7919u);
        player.useHints = policy_ == PlayerSimulation::Policy::slow;
        App& app = App::Instance();
        std::shared_ptr<Game> mine;
        if (GameOpponent* me = app.user ? app.FindOpponent(app.user->uuid) : nullptr)
            mine = me->game;
        if (!mine) return false;
        match.game = mine->id;
        double seconds = 0;
        while (player.Result() == PlayerSimulation::Outcome::playing) {
            if (seconds > kMatchLimitSeconds) return false;
            player.Step(kFrame);
            Frame(false);
            seconds += kFrame;
        }
        for (int i = 0; i < 30; ++i) Frame(false);
        match.won = player.Result() == PlayerSimulation::Outcome::won;
        match.seconds = seconds;
        match.misses = player.Count().misses;
        match.findSeconds =
            player.Count().finds > 0 ? player.Count().searchSeconds / player.Count().finds : 0;
        if (const IslandProperty* island = app.islandManager->GetCurrentIsland(match.game))
            match.island = island->id;
        match.bestPoints = BestPoints(*mine);
        const BoosterUsage& used = mine->statistics.booster_usage;
        match.boosters = used.hint + used.radar + used.frozen;
        if (match.won) {
            match.points = static_cast<int>(mine->CalculatePoints() * 1000.0f);
            match.stars = PopupWinGame::StarsShown(mine->CalculateStars());
        }
        return true;
    }

    // The points of the game had every difference been found at once, by the
    // game's own scoring.
    static int BestPoints(const Game& played) {
        Game perfect = played.Clone();
        perfect.FillDifferencesOnStart();
        for (Round& round : perfect.rounds)
            for (Level& level : round.levels)
                for (GameDifference& difference : level.differences) {
                    difference.finded = true;
                    difference.findedTime = 0;
                    level.passedOrder.push_back(difference.id);
                }
        return static_cast<int>(std::lround(perfect.CalculatePoints() * 1000.0f));
    }

    MatchSimulationRun::Options options_;
    std::FILE* out_;
    PlayerSimulation::Policy policy_ = PlayerSimulation::Policy::average;
    std::shared_ptr<ManualClock> clock_;
    std::vector<Match> matches_;
};

}  // namespace

int MatchSimulationRun::Run(const Options& options, std::FILE* out) {
    return Runner(options, out).Run();
}

}  // namespace twinsight
