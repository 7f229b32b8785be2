/*
 * Runs a match on screen: it chooses the layout, checks the level's files, starts the match, opens
 * and closes the pictures, and answers match events with sounds, popups and statistics. The rules
 * themselves stay in MatchFlow; the handlers here pass finds to it and act on the outcome. A
 * completed level leads straight to NextLevel, while a won round goes through a popup and
 * START_NEXT_ROUND, where the match either ends or continues. The timed steps are routines, and
 * the flags matchOver_, lifeSpent_ and abandoned_ tell the handlers how far the match has come.
 */
#include "play/GameScene.h"

#include <algorithm>
#include <cmath>

#include "content/DailyEventsType.h"
#include "content/DownloadManager.h"
#include "content/IslandManager.h"
#include "content/IslandProperty.h"
#include "content/LevelData.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "core/ScenesBridge.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/GameOpponent.h"
#include "match/LevelDataFile.h"
#include "match/MatchFlow.h"
#include "platform/engine/Button.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/ImageFile.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/PopupError.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameScene)

namespace {

using Type = PopupsManager::Type;
using CONFIG::DailyEventsType;

// The automatic hint of the tutorial's first level comes after this long
// without a find.
constexpr float kAutoHintSeconds = 5.0f;
// The connection is checked whenever the whole second of the scene's clock
// changes; that second counts up to this and starts again from 0.
constexpr int kSecondsPerMinute = 60;

EventsManager& Events() {
    return *App::Instance().eventsManager;
}

void Raise(const char* name, const Payload* payload = nullptr) {
    Events().TriggerEvent(name, payload);
}

void Play(AudioManager::Sounds sound, float volume) {
    App::Instance().audioManager->PlaySound(sound, volume);
}

std::string PlayerUuid() {
    return App::Instance().user->uuid;
}

// The player is looked up like any other participant; the result can be null, so callers check it.
GameOpponent* Player() {
    return App::Instance().FindOpponent(PlayerUuid());
}

void StandardEvent(const std::string& name, const nlohmann::json& params) {
    AnalyticsSink::Standard().LogEvent(name, params);
}

// Why a level of the player's current round cannot be shown, or "".
std::string CheckLevelFiles(const Game& game, int round, const Level& level) {
    const std::filesystem::path data = LevelDataFile::FullPath(game, round, level.id);
    std::string error;
    const auto parsed = LevelData::Read(data, error);
    if (!parsed) return error;
    // The file's zones are in bounds; the match also needs one for each of
    // the level's differences, or the level could never be finished.
    std::vector<bool> zoned(static_cast<std::size_t>(std::max(level.dif, 0)), false);
    for (const auto& entry : Utils::GetValueList(*parsed, "differences")) {
        const int id = Utils::GetValueInt(entry, "id", 0);
        // Ids outside the level are ignored and repeated ones do no harm. With dif 5 and zones 0,
        // 1, 2 and 4, slot 3 stays false and the level is refused.
        if (id >= 0 && id < level.dif) zoned[static_cast<std::size_t>(id)] = true;
    }
    if (std::find(zoned.begin(), zoned.end(), false) != zoned.end())
        return "not every one of the level's " + std::to_string(level.dif) +
               " differences has a zone in " + data.string();
    // The two pictures are expected in the data file's own folder; the first one that fails the
    // probe supplies the message.
    for (const char* side : {"1.jpg", "2.jpg"}) {
        int width = 0, height = 0;
        if (!ImageFile::Probe(data.parent_path() / side, width, height, error)) return error;
    }
    return "";
}

}  // namespace

void GameScene::Bind(FieldBinder& binder) {
    binder.Bind("padView", padView);
    binder.Bind("verView", verView);
    binder.Bind("horView", horView);
}

// Looked up on each call instead of being kept, because a layout change brings other sides. Null
// while no right side is shown, which callers must expect.
GameSide* GameScene::GetRightScript() const {
    View* view = ActiveTags::Find(GameSide::kRightTag);
    return view ? view->GetComponent<GameSide>() : nullptr;
}

GameSide* GameScene::GetLeftScript() const {
    View* view = ActiveTags::Find(GameSide::kLeftTag);
    return view ? view->GetComponent<GameSide>() : nullptr;
}

// Null until a layout has been shown; ShowLayoutForScreen uses that to tell the first showing from
// a resize.
View* GameScene::ActiveLayout() const {
    for (View* layout : {padView, verView, horView})
        if (layout && layout->ActiveSelf()) return layout;
    return nullptr;
}

void GameScene::ShowLayoutForScreen() {
    const Screen& screen = Screen::Main();
    // Stored even when the layout stays the same, otherwise Update would see a changed size on
    // every frame.
    shownWidth_ = screen.Width();
    shownHeight_ = screen.Height();
    const auto shape = Utils::GameScreenType(static_cast<float>(screen.Width()),
                                             static_cast<float>(screen.Height()));
    // Any shape that is neither Pad nor Vert gets the horizontal layout.
    View* wanted = shape.type == Utils::ScreenType::Pad    ? padView
                   : shape.type == Utils::ScreenType::Vert ? verView
                                                           : horView;
    if (wanted == ActiveLayout()) return;
    // Each layout has its own pictures; only the shown one is found by tag.
    // A resize mid-match opens the new layout's pictures on the same level,
    // with the finds so far marked.
    const bool midLevel = ActiveLayout() != nullptr && App::Instance().GetMyGame() != nullptr &&
                          !matchOver_ && lifeSpent_;
    // midLevel has to be worked out before this loop: afterwards ActiveLayout already returns the
    // new layout, even on the first showing.
    for (View* layout : {padView, verView, horView})
        if (layout) layout->SetActive(layout == wanted);
    if (midLevel) {
        // The sides are looked up after the switch, so these are the new layout's.
        for (GameSide* side : {GetRightScript(), GetLeftScript()})
            if (side) side->OpenCards();
        Raise(EventsManager::UPDATE_ROUND_COUNTER);
        Raise(EventsManager::UPDATE_LEADERBOARD);
    }
}

void GameScene::Awake() {
    // With all layouts hidden, ActiveLayout is null and the first showing does not count as a
    // resize in the middle of a level.
    for (View* layout : {padView, verView, horView})
        if (layout) layout->SetActive(false);
    ScenesBridge::Main().Clear();
    ShowLayoutForScreen();
}

void GameScene::OnEnable() {
    EventsManager& events = Events();
    subscriptions_.emplace_back(events, EventsManager::SOME_WIN_ROUND, this,
                                &GameScene::OnSomeoneWinRound);
    subscriptions_.emplace_back(events, EventsManager::START_NEXT_ROUND, this,
                                &GameScene::OnStartNextRound);
    subscriptions_.emplace_back(events, EventsManager::MISS_DIFFERENCE, this,
                                &GameScene::OnMissDifference);
    subscriptions_.emplace_back(events, EventsManager::FIND_DIFFERENCE, this,
                                &GameScene::OnFindDifference);
    subscriptions_.emplace_back(events, EventsManager::SHOW_DIFFERENCE_HINT, this,
                                &GameScene::OnShowDifferenceHint);
}

void GameScene::OnDisable() {
    // Ends the listening; OnEnable subscribes anew, so nothing is handled twice after a toggle.
    subscriptions_.clear();
}

// Null when no scene is loaded or the loaded one has no GameScene.
GameScene* GameScene::Current() {
    View* root = Scenes::Main().Root();
    return root ? root->GetComponentInChildren<GameScene>() : nullptr;
}

void GameScene::OnApplicationQuit() {
    Log::Info("Application ending after " +
              std::to_string(static_cast<long long>(GameTime::Main().RealTime())) + " seconds");
    // Only a match still running is reported on quitting; a won one has already sent its
    // statistics in FinishMatchIfOver.
    if (matchOver_) return;
    if (const Game* game = App::Instance().GetMyGame()) {
        game->SendStatistics(0, 2);
        game->SendCurrentRoundStatistics(2);
    }
}

void GameScene::Start() {
    StartRoutine(StartMatch());
}

Routine GameScene::StartMatch() {
    co_await twinsight::WaitEndOfFrame();
    App& app = App::Instance();
    app.audioManager->PlayMusic(AudioManager::Music::gameplay_bg, 0.1f);
    Game* game = app.GetMyGame();
    // A level that cannot be shown ends the match before it costs a life.
    if (game) {
        const Round* round = game->GetCurrentRound();
        // All levels of the current round are checked up front, so a broken third level is found
        // now and not after two have been played. Later rounds are not covered; WatchLevelLoad
        // catches errors when their pictures open.
        for (std::size_t level = 0; round && level < round->levels.size(); ++level) {
            const std::string why =
                CheckLevelFiles(*game, game->currentRound, round->levels[level]);
            if (!why.empty()) {
                AbandonBrokenLevel(why);
                co_return;
            }
        }
    }
    MatchFlow::StartMatch();
    // Fetched again, so that the pointer from before the start of the match is not relied on.
    game = app.GetMyGame();
    if (!game) co_return;
    StandardEvent("level_start", {{"game", game->id}});
    Log::Info("Result = OK");
    game->statistics.Resset();
    if (Round* round = game->GetCurrentRound()) round->statistics.Resset();
    // NextLevel waits a second before it opens the pictures, while the lines below run at once. A
    // load error can therefore show up only after the life has been taken and lifeSpent_ set.
    StartRoutine(NextLevel(1.0f));
    app.user->SetLastLoseLiveTime(true);
    app.user->RemoveAddLives(-1);
    // From here on AbandonBrokenLevel gives the life back, and a layout change counts as happening
    // in mid-level.
    lifeSpent_ = true;
    app.IncrementPlayCount(game->id);
    Dispatcher::Main().Post([] {
        // The curtain opens half a second after the pictures are set up.
        Routines::Main().Start(&App::Instance(), []() -> Routine {
            // The coroutine outlives the lambda object that created it, so the lambda must capture
            // nothing: a capture would dangle after this wait.
            co_await WaitSeconds(0.5);
            Raise(EventsManager::OPEN_CLOUDS);
        }());
    });
}

Routine GameScene::NextLevel(float delay) {
    Raise(EventsManager::UPDATE_ROUND_COUNTER);
    Raise(EventsManager::UPDATE_LEADERBOARD);
    // The counter and leaderboard are refreshed before the wait, the pictures only after it.
    co_await WaitRealSeconds(delay);
    if (GameSide* right = GetRightScript()) right->OpenCards();
    if (GameSide* left = GetLeftScript()) left->OpenCards();
    StartRoutine(WatchLevelLoad());
    const Game* game = App::Instance().GetMyGame();
    // Only game 0, the tutorial, goes further. Its level 0 switches the automatic hint on and
    // shows the welcome; level 1 switches the hint off and shows the booster step.
    if (!game || game->id != 0) co_return;
    autoHint = game->currentLevel == 0;
    if (game->currentLevel == 0) {
        StandardEvent("tutorial_begin", {{"name", "welcome"}});
        StandardEvent("tutorial_step", {{"step", 0}, {"name", "TutWellcome"}});
        StartRoutine(ShowTutorial(2.0f, "TutWellcome"));
    } else if (game->currentLevel == 1) {
        StandardEvent("tutorial_step", {{"step", 2}, {"name", "TutBooster"}});
        StartRoutine(ShowTutorial(2.0f, "TutBooster"));
    }
}

Routine GameScene::WatchLevelLoad() {
    // The sides read their files at the end of the frame they were opened.
    co_await NextFrame();
    // StartMatch only probes the pictures, and only for the first round played; an error met while
    // really opening them is caught here, and one bad side is enough.
    for (GameSide* side : {GetRightScript(), GetLeftScript()}) {
        if (side && !side->LoadError().empty()) {
            AbandonBrokenLevel(side->LoadError());
            co_return;
        }
    }
}

// `type` is taken by value so that the coroutine owns it across the waits; a reference to the
// caller's temporary string would dangle.
Routine GameScene::ShowTutorial(float delay, std::string type) {
    co_await WaitSeconds(delay);
    // Steps due together (a find within the welcome's delay) come one after
    // the other: the next waits for the one on screen to close.
    while (PopupsManager::PopupShowed(Type::PopupTutorialFirst)) co_await WaitSeconds(0.5);
    PopupsManager::ShowPopup(Type::PopupTutorialFirst, {{"type", type}});
}

Routine GameScene::EndLevel(float delay) {
    // Counted in real seconds, like the wait in NextLevel, so the closing and the next opening
    // keep their distance.
    co_await WaitRealSeconds(delay);
    if (GameSide* right = GetRightScript()) right->CloseCards();
    if (GameSide* left = GetLeftScript()) left->CloseCards();
}

Routine GameScene::NextRoundPopup(float delay) {
    co_await WaitRealSeconds(delay);
    PopupsManager::ShowPopup(Type::PopupEndLevel);
}

Routine GameScene::ShowMissDifferencePopup(float delay) {
    co_await WaitRealSeconds(delay);
    // Three more misses within the delay (quick taps, a double tap) ask for
    // it again: ShowPopup opens no second one while the first is up.
    PopupsManager::ShowPopup(Type::PopupMissDifference);
}

Routine GameScene::ShowPopupMissDifferenceFinal(float delay) {
    co_await WaitRealSeconds(delay);
    PopupsManager::ShowPopup(Type::PopupMissDifferenceFinal);
}

void GameScene::OnFindDifference(const Payload* payload) {
    // Finds that arrive after the end of the match are dropped here, before they reach the match
    // rules.
    if (!payload || matchOver_) return;
    const std::string uuid = payload->GetString("uuid").value_or("");
    const int id = payload->GetInt("id").value_or(-1);
    App& app = App::Instance();
    GameOpponent* finder = app.FindOpponent(uuid);
    if (!finder || !finder->game) return;
    Game& game = *finder->game;
    const bool byPlayer = uuid == PlayerUuid();
    const Round* round = game.GetCurrentRound();
    // Remembered before MatchFlow::OnFind, which can move the game on to its next level.
    const int levelBefore = game.currentLevel;
    if (byPlayer) {
        ++playerFinds_;
        Play(AudioManager::Sounds::find_dif_sound, 1.0f);
        app.user->SaveDailyEvent(DailyEventsType::find_x_differences, 1);
        // A find restarts the wait for the automatic hint and allows a new one.
        timeFromLastDifference = 0;
        hintActivated = false;
        for (GameSide* side : {GetRightScript(), GetLeftScript()}) {
            if (!side) continue;
            // Running hints are stopped on both sides before the found zone is animated, so the
            // two do not overlap.
            side->StopAllHints();
            if (DifferenceShape* zone = side->FindZone(id)) zone->StartFindedAnimation();
        }
        if (game.id != 0) {
            // GameLeaderboardEmoji listens for this and may let an opponent react.
            Raise(EventsManager::SHOW_EMOJI);
        } else if (round && round->GetPassedDifferencesCount() == 1 && game.currentLevel == 0) {
            StandardEvent("tutorial_step", {{"step", 1}, {"name", "TutOpponent"}});
            StartRoutine(ShowTutorial(2.0f, "TutOpponent"));
        }
    }
    // Credits, freezes and level or round completion are the match rules'.
    const MatchFlow::FindOutcome outcome = MatchFlow::OnFind(uuid, id);
    // Stands outside the byPlayer tests, so an opponent's find can bring up this popup too.
    if (!outcome.frozenBy.empty()) {
        PopupsManager::ShowPopup(Type::PopupFrozenMe,
                                 {{"owner", outcome.frozenBy}, {"target", PlayerUuid()}});
    }
    // The level must also have advanced by exactly one, say from 0 to 1. If the game has not moved
    // on, no next level is opened here; the end of a round is handled by OnSomeoneWinRound.
    if (byPlayer && outcome.result == MatchFlow::FindResult::levelComplete &&
        game.currentLevel == levelBefore + 1) {
        Play(AudioManager::Sounds::img_finish_sound, 1.0f);
        Raise(EventsManager::SHOW_COMPLETE_LEVEL_ICON);
        // Misses are counted per level, so the popups after 3, 6 and 9 misses start over.
        game.statistics.miss_difference_count = 0;
        // The old pictures close after 1 second and the new ones open after 3, which leaves 2
        // seconds between them.
        StartRoutine(EndLevel(1.0f));
        StartRoutine(NextLevel(3.0f));
    }
}

void GameScene::OnMissDifference() {
    GameOpponent* me = Player();
    // Taps no longer count as misses once the current level has nothing left to find.
    if (!me || !me->game || me->game->IfAllDifferencesFindedInCurrentRoundAndLevel()) return;
    Play(AudioManager::Sounds::miss_difference_sound, 1.0f);
    const int misses = ++me->game->statistics.miss_difference_count;
    // Only multiples of three go on: misses 3 and 6 bring the ordinary popup, 9 the final one, 10
    // and 11 nothing, and 12 the ordinary one again.
    if (misses % 3 != 0) return;
    if (misses == 9)
        StartRoutine(ShowPopupMissDifferenceFinal(0.5f));
    else
        StartRoutine(ShowMissDifferencePopup(0.5f));
}

void GameScene::OnShowDifferenceHint() {
    // The right side chooses an unfound zone and the left one follows its id, so both pictures
    // hint at the same difference.
    GameSide* right = GetRightScript();
    DifferenceShape* zone = right ? right->GetNotFindedDifference() : nullptr;
    if (!zone) return;
    const int id = zone->id;
    for (GameSide* side : {right, GetLeftScript()}) {
        if (DifferenceShape* each = side ? side->FindZone(id) : nullptr) each->StartHintAnimation();
    }
    // Keeps Update from asking for another hint until the player's next find clears it.
    hintActivated = true;
}

void GameScene::OnSomeoneWinRound() {
    if (Game* game = App::Instance().GetMyGame()) game->SendCurrentRoundStatistics(0);
    // The bots are held while the round closes: the pictures go after 1 second and the popup
    // follows at 2.
    MatchFlow::PauseBots(true);
    StartRoutine(EndLevel(1.0f));
    StartRoutine(NextRoundPopup(2.0f));
}

void GameScene::OnStartNextRound() {
    // Tested before the round changes, so a finished match gets its closing popup instead of
    // another round.
    if (FinishMatchIfOver()) return;
    MatchFlow::StartNextRound();
    StartRoutine(NextLevel(1.0f));
}

bool GameScene::FinishMatchIfOver() {
    App& app = App::Instance();
    // Stored as not won first and changed only on the winning path below, so no other way out
    // leaves a win behind.
    ScenesBridge::Main().StoreOutcome(false);
    const MatchFlow::End end = MatchFlow::CheckEnd();
    if (end == MatchFlow::End::goesOn) return false;
    // From now on late finds are ignored and quitting sends no further statistics.
    matchOver_ = true;
    // The id for the failure event comes from the first participant's game, not the player's, and
    // falls back to -1 when there is none.
    const Game* matchGame = !app.gameOpponents.empty() && app.gameOpponents.front()
                                ? app.gameOpponents.front()->game.get()
                                : nullptr;
    if (end == MatchFlow::End::lost) {
        PopupsManager::ShowPopup(Type::PopupFailGame, {{"finds", playerFinds_}});
        StandardEvent("level_fail", {{"game", matchGame ? matchGame->id : -1}});
        return true;
    }
    ScenesBridge::Main().StoreOutcome(true);
    Game* game = app.GetMyGame();
    if (game) {
        User& user = *app.user;
        // Gives back the life StartMatch took, so a won match costs none.
        user.RemoveAddLives(1);
        user.SetLastLoseLiveTime(true);
        user.SaveDailyEvent(DailyEventsType::win_x_games, 1);
        // Dividing by 60.0 keeps the fraction: 90 seconds count as 1.5 minutes.
        const double minutes =
            static_cast<double>(app.serverTime() - game->statistics.start_time) / 60.0;
        user.SaveDailyEvent(DailyEventsType::play_x_minutes, minutes);
        int beaten = 0;
        // The number beaten is read from the catalogue's first level, not from the running match;
        // an entry without rounds or levels counts as 0.
        if (const Game* catalogue = app.gameManager->GetGame(game->id)) {
            if (!catalogue->rounds.empty() && !catalogue->rounds.front().levels.empty())
                beaten =
                    static_cast<int>(catalogue->rounds.front().levels.front().opponents.size());
        }
        user.SaveDailyEvent(DailyEventsType::beat_x_players, beaten);
        user.SaveProgress(
            game->id, game->CalculatePoints(), game->CalculateStars(), [](bool stored) {
                App& registry = App::Instance();
                // The result may arrive later, so the callback captures nothing and checks the
                // app's objects afresh.
                if (!stored || !registry.user || !registry.islandManager) return;
                const std::int32_t next = registry.user->GetLastNotPassedDefaultGame();
                const IslandProperty* island = registry.islandManager->GetCurrentIsland(next);
                // True when the next unpassed game opens its island: if the range starts at 21, a
                // next game of 21 sets the flag and 22 does not.
                if (island && registry.islandManager->GetIslandRange(island->id).first == next)
                    Prefs::Instance().SetString("openIsland", "true");
            });
    }
    PopupsManager::ShowPopup(Type::PopupWinGame);
    if (game) {
        StandardEvent("level_complete", {{"game", game->id}});
        game->SendStatistics(1, 0);
    }
    return true;
}

void GameScene::AbandonBrokenLevel(const std::string& why) {
    // Both StartMatch and WatchLevelLoad can lead here; a second call must not return another life
    // or load the scene twice.
    if (abandoned_) return;
    abandoned_ = true;
    matchOver_ = true;
    Log::Error("The level cannot be shown, back to the map: " + why);
    MatchFlow::PauseBots(true);
    App& app = App::Instance();
    // The match never really ran: the life it cost comes back.
    if (lifeSpent_) {
        app.user->RemoveAddLives(1);
        lifeSpent_ = false;
    }
    ScenesBridge::Main().StoreOutcome(false);
    // Its files would stay as they are for good: they are fetched anew.
    if (const Game* game = app.GetMyGame())
        DownloadManager().DiscardLevel(game->id, game->currentSet, game->version(), why);
    // Without the Main scene's template the way back leads to the Demo scene.
    const std::string back = Templates::Main().Exists("Prefabs/Scenes/Main") ? "Main" : "Demo";
    Scenes::Main().Load(back);
    // The popup lands on the map's layer once the map is in place.
    Dispatcher::Main().Post([] {
        PopupsManager::ShowPopup(Type::PopupError, {{"type", "LevelNotLoaded"}});
    });
}

void GameScene::CheckConnection() {
    internetTimer += static_cast<float>(GameTime::Main().DeltaTime());
    // Frames at 3.2 and 3.9 seconds both give 3 and share one check; 60.1 gives 0 and triggers the
    // next.
    const int second = static_cast<int>(std::fmod(internetTimer, kSecondsPerMinute));
    if (second == lastSeccond) return;
    lastSeccond = second;
    if (Utils::IsHasInternet(false)) {
        if (PopupsManager::PopupShowed(Type::PopupError)) {
            PopupsManager::RemovePopup(Type::PopupError);
        }
    } else if (!PopupsManager::PopupShowed(Type::PopupError)) {
        // Asked for only when no error popup is up, so a long outage does not stack them.
        PopupsManager::ShowPopup(Type::PopupError, {{"type", "WaitInternet"}});
    }
}

void GameScene::OnScreenResized() {
    // Before the resized screen is drawn, so no frame shows the old layout.
    ShowLayoutForScreen();
}

void GameScene::Update() {
    const Screen& screen = Screen::Main();
    // Also catches a size change that did not come through OnScreenResized.
    if (screen.Width() != shownWidth_ || screen.Height() != shownHeight_) ShowLayoutForScreen();
    // After giving up, neither the match clock nor the connection check may run while the scene is
    // being left.
    if (abandoned_) return;
    const float dt = static_cast<float>(GameTime::Main().DeltaTime());
    if (autoHint) {
        // An open popup holds the clock near zero, so the 5 seconds count from the moment the last
        // one closes.
        if (PopupsManager::AnyPopupShowed()) timeFromLastDifference = 0;
        timeFromLastDifference += dt;
        if (timeFromLastDifference >= kAutoHintSeconds && !hintActivated)
            Raise(EventsManager::SHOW_DIFFERENCE_HINT);
    }
    MatchFlow::Tick();
    CheckConnection();
}

}  // namespace twinsight
