// The map's popup check in its order of precedence, and the map with bad
// input: an island catalogue with a gap, a game past every island, a
// negative star count, tournament records with missing or broken members
// and a standings listener that drops and comes back.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "core/EventsManager.h"
#include "map/Island.h"
#include "map/IslandChestPanel.h"
#include "map/MainIsland.h"
#include "map/MainScene.h"
#include "map/PlayButton.h"
#include "map/PopupIslands.h"
#include "map/StarChestPanel.h"
#include "map/TournamentButton.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Text.h"
#include "profile/GameProgress.h"
#include "profile/MemoryDatabase.h"
#include "ui/ScreenText.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapChecksTest : public MapFixture {
  protected:
    void SetNextGame(int next) {
        auto& games = user().default_progress.games;
        games.clear();
        for (int g = 0; g < next; ++g) games.emplace_back(g, 1767225600, 900, 3.0, "");
    }
    MainScene* Scene() { return Scenes::Main().Root()->GetComponentInChildren<MainScene>(); }
    // Shows the map, waits for its check and returns the popups it tried in
    // order: the ones that were not there (logged) and the one it opened.
    std::vector<std::string> CheckOnce() {
        size_t mark = 0;
        {
            std::lock_guard<std::mutex> lock(logMutex);
            mark = logLines.size();
        }
        ShowMap();
        EXPECT_TRUE(FramesUntil([&] { return Scene()->ChecksRun() >= 1; }));
        std::vector<std::string> tried;
        {
            std::lock_guard<std::mutex> lock(logMutex);
            const std::string prefix = "map: popup ";
            for (size_t i = mark; i < logLines.size(); ++i)
                if (logLines[i].rfind(prefix, 0) == 0)
                    tried.push_back(logLines[i].substr(
                        prefix.size(), logLines[i].find(' ', prefix.size()) - prefix.size()));
        }
        View* layer = PopupsManager::Layer();
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            tried.push_back(layer->Child(i)->Name());
        return tried;
    }
    // A quiet profile: nothing owed, the tutorial behind it.
    void Quiet(int next) {
        prefs().DeleteAll();
        prefs().SetInt("first_tutorial", 1);
        User& u = user();
        SetNextGame(next);
        u.star_chest = 0;
        u.need_update_name = false;
        u.daily_events.clear();
        u.last_time_dayli_bunus = App::Instance().serverTime();
        u.promo1_timer = App::Instance().serverTime() - 100000;
        ScenesBridge::Main().Clear();
    }
};

}  // namespace

TEST_F(MapChecksTest, OneCheckOpensAtMostOnePopupInTheOrderOfPrecedence) {
    Start();
    const std::int64_t now = App::Instance().serverTime();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> startsWith;  // what the check tried first
        std::function<void()> verify;
    };
    const Case cases[] = {
        {"a new player gets nothing: the tutorial starts by itself",
         [&] {
             Quiet(0);
             prefs().SetInt("first_tutorial", 0);
             user().star_chest = 40;
         },
         {},
         [&] { EXPECT_EQ(prefs().GetInt("first_tutorial"), 0); }},
        {"won game 14, offer running at its step: the special offer first",
         [&] {
             Quiet(15);
             user().promo1_timer = now - 10;
             ScenesBridge::Main().StoreOutcome(true);
         },
         {"PopupUniqueOffer"},
         nullptr},
        {"offer already shown at 15: the rating request, remembered for 15",
         [&] {
             Quiet(15);
             user().promo1_timer = now - 10;
             prefs().SetInt("unique_offer_showed_on_15", 1);
             ScenesBridge::Main().StoreOutcome(true);
         },
         {"PopupRateUs"},
         [&] { EXPECT_EQ(prefs().GetInt("rate_us_showed_on_15"), 1); }},
        {"no win: neither offer nor rating; a full star chest before the unlock",
         [&] {
             Quiet(15);
             user().star_chest = 20;
             prefs().SetString("openIsland", "true");
             user().last_time_dayli_bunus = now - 30 * 3600;
         },
         {"PopupStarChestPrize"},
         [&] { EXPECT_EQ(prefs().GetString("openIsland"), "true"); }},
        {"a new island waits: its unlock, and the flag is spent",
         [&] {
             Quiet(20);
             prefs().SetString("openIsland", "true");
         },
         {"PopupIslandUnlock"},
         [&] { EXPECT_EQ(prefs().GetString("openIsland"), "false"); }},
        {"last bonus 20 h ago: nothing",
         [&] {
             Quiet(20);
             user().last_time_dayli_bunus = now - 20 * 3600;
         },
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const auto tried = CheckOnce();
        ASSERT_GE(tried.size(), c.startsWith.size());
        for (size_t i = 0; i < c.startsWith.size(); ++i) EXPECT_EQ(tried[i], c.startsWith[i]);
        if (c.startsWith.empty()) EXPECT_TRUE(tried.empty()) << tried.size();
        EXPECT_LE(PopupsManager::Layer()->ChildCount(), 1u);
        if (c.verify) c.verify();
    }

    // Before game 12 the daily task's progress is cleared at every check.
    Quiet(11);
    user().daily_events.emplace_back(CONFIG::DailyEventsType::win_x_games, 3, 1);
    CheckOnce();
    EXPECT_TRUE(user().daily_events.empty());

    // A bonus 30 h ago counts on; 50 h ago starts over. Nothing is counted
    // while the bonus popup is not there to open.
    for (const int hours : {30, 50}) {
        Quiet(20);
        user().counter_dayli_bunus = 4;
        user().last_time_dayli_bunus = now - hours * 3600;
        const auto tried = CheckOnce();
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.back(), "PopupDailyBonus");
        if (Popup(Type::PopupDailyBonus)) {
            EXPECT_EQ(user().counter_dayli_bunus, hours == 30 ? 5 : 0);
            EXPECT_GE(user().last_time_dayli_bunus, now);
        } else {
            EXPECT_EQ(user().counter_dayli_bunus, 4);
            EXPECT_EQ(user().last_time_dayli_bunus, now - hours * 3600);
        }
    }
}

// The win popup's continue does not wait for the won game's save: the map
// can be up, its check run, before the answer comes. The play button then
// moves on and the island the game unlocked is offered, once.
TEST_F(MapChecksTest, AGameSavedAfterTheMapShowedIsFollowedByTheMap) {
    Start();
    Quiet(9);
    EXPECT_TRUE(CheckOnce().empty());
    auto* play = Scenes::Main().Root()->GetComponentInChildren<PlayButton>();
    ASSERT_TRUE(play && play->level);
    const std::string levelWord = ScreenText::Localized("play_button:play_level");
    EXPECT_EQ(play->level->GetText(), levelWord + " 9");
    auto unlocks = [] {
        int n = 0;
        View* layer = PopupsManager::Layer();
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            n += layer->Child(i)->Name() == PopupsManager::Name(Type::PopupIslandUnlock);
        return n;
    };
    // Saves `game` as the play screen does, noting an island to unlock.
    auto saveWon = [&](int game) {
        bool stored = false;
        user().SaveProgress(game, 900, 3.0, [&](bool ok) {
            stored = ok;
            if (ok) prefs().SetString("openIsland", "true");
        });
        ASSERT_TRUE(FramesUntil([&] { return stored; }));
    };
    saveWon(9);
    EXPECT_EQ(play->level->GetText(), levelWord + " 10");
    Seconds(MainScene::kCheckDelaySeconds + 0.3);
    EXPECT_EQ(unlocks(), 1);
    EXPECT_EQ(prefs().GetString("openIsland"), "false");
    // Another answer while that popup is up opens no second one; the note
    // waits for the check the popup asks for when it closes.
    saveWon(10);
    Seconds(MainScene::kCheckDelaySeconds + 0.3);
    EXPECT_EQ(unlocks(), 1);
    EXPECT_EQ(prefs().GetString("openIsland"), "true");
    EXPECT_EQ(play->level->GetText(), levelWord + " 11");
}

// A second start before the first one's start popup came (Play pressed
// again within its second, or the booster offer's "No" after a video's prize
// had started the match) set up a second match and opened a second popup.
TEST_F(MapChecksTest, ASecondStartWhileOneIsUnderWayStartsNothing) {
    Start();
    Quiet(9);
    EXPECT_TRUE(CheckOnce().empty());
    user().isAdsRemoved = true;  // Play starts the match without the offer
    ASSERT_TRUE(Press("PlayButton"));
    const auto first = App::Instance().gameOpponents;
    ASSERT_FALSE(first.empty());
    Seconds(0.4);
    Press("PlayButton");
    Seconds(1.5);
    int begins = 0;
    View* layer = PopupsManager::Layer();
    for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
        begins += layer->Child(i)->Name() == PopupsManager::Name(Type::PopupBeginLevel);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(App::Instance().gameOpponents, first) << "the match set up first is played";
}

TEST_F(MapChecksTest, BadCatalogueAndProfileValuesGiveASoundMap) {
    // Island 2 is missing from the catalogue: ids 0, 1, 3, 4, 5.
    Start([](nlohmann::json& tree) { tree["islands_v2"].erase("island_02"); });
    prefs().SetInt("first_tutorial", 1);
    user().last_time_dayli_bunus = App::Instance().serverTime();

    // Game 35 lies on island 4 (islands of ten games end to end by id).
    SetNextGame(35);
    ShowMap();
    auto* mapIsland = Scenes::Main().Root()->GetComponentInChildren<MainIsland>();
    ASSERT_NE(mapIsland->Shown(), nullptr);
    EXPECT_EQ(mapIsland->Shown()->data->id, 4);
    View* view = PopupsManager::ShowPopup(Type::PopupIslands);
    ASSERT_NE(view, nullptr);
    Frames(3);
    auto* browser = view->GetComponent<PopupIslands>();
    ASSERT_TRUE(browser->Built());
    EXPECT_EQ(browser->PageIslands(), (std::vector<int>{0, 1, 3, 4, 5, -1}));
    EXPECT_EQ(browser->scroll->CurrentPage(), 3) << "the page of island 4";
    EXPECT_EQ(browser->title->GetText(), ScreenText::Localized("popup_island:island_name_4"));
    browser->ShowPage(2);
    EXPECT_EQ(browser->title->GetText(), ScreenText::Localized("popup_island:island_name_3"));
    EXPECT_EQ(LinesWith("island numbers are not 0, 1, 2"), 1);

    // Game 70 lies past every island: the coming-soon view, no name, and
    // the play button is blocked (the catalogue ends at game 59).
    SetNextGame(70);
    ShowMap();
    mapIsland = Scenes::Main().Root()->GetComponentInChildren<MainIsland>();
    ASSERT_NE(mapIsland->Shown(), nullptr);
    EXPECT_FALSE(mapIsland->Shown()->data.has_value());
    EXPECT_FALSE(mapIsland->islandName->GetView()->Parent()->ActiveSelf());
    auto* play = Scenes::Main().Root()->GetComponentInChildren<PlayButton>();
    EXPECT_TRUE(play->blocked);
    EXPECT_FALSE(Press("PlayButton"));

    // A negative star count shows an empty chest and offers no prize.
    SetNextGame(12);
    user().star_chest = -5;
    const auto before = LinesWith("stars; shown as 0");
    ShowMap();
    auto* stars = Scenes::Main().Root()->GetComponentInChildren<StarChestPanel>();
    EXPECT_EQ(stars->InProgress_Percent->GetText(), "0/20");
    EXPECT_TRUE(stars->InProgress->ActiveSelf());
    EXPECT_GT(LinesWith("stars; shown as 0"), before);
    Seconds(1.2);
    EXPECT_EQ(Popup(Type::PopupStarChestPrize), nullptr);
}

namespace {
// The users database in memory, with a standings listener the test drives.
class ListenedDatabase : public twinsight::testing::MemoryDatabase {
  public:
    ListenerId Listen(const std::string& path, ValueCompletion onValue) override {
        ++listens;
        listenedPath = path;
        listener = std::move(onValue);
        return static_cast<ListenerId>(listens);
    }
    void StopListening(ListenerId) override { listener = nullptr; }
    void Notify(const nlohmann::json& value) {
        if (listener) listener(CloudResult::Ok(), DataSnapshot("node", value));
    }
    void Drop() {
        auto dropped = std::move(listener);
        listener = nullptr;
        if (dropped)
            dropped(CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork,
                                         "connection lost"),
                    DataSnapshot());
    }
    int listens = 0;
    std::string listenedPath;
    ValueCompletion listener;
};
}  // namespace

TEST_F(MapChecksTest, StandingsSurviveBrokenRecordsAndADroppedListener) {
    Start();
    auto db = std::make_shared<ListenedDatabase>();
    twinsight::testing::MemoryDatabase::Install("users", db);
    user().current_tournament = "30*broken";
    user().uuid = "me";
    prefs().SetInt("first_tutorial", 1);
    ShowMap();
    TournamentButton* widget = Scenes::Main().Root()->GetComponentInChildren<TournamentButton>();
    ASSERT_NE(widget, nullptr);
    Frames(2);
    ASSERT_EQ(db->listens, 1);
    EXPECT_EQ(db->listenedPath, "current_leaderboards/range_30/30*broken");

    // Entries with members missing take their defaults; entries that are
    // not objects are left out; no "expire" reads as ended.
    db->Notify({{"bots",
                 {{"b1", {{"name", "Bot"}, {"points", 900}}},
                  {"b2", 7},
                  {"b3", nlohmann::json::object()}}},
                {"players", {{"me", {{"uuid", "me"}}}, {"x", "text"}}}});
    Frames(2);
    ASSERT_EQ(widget->users.size(), 3u);
    EXPECT_EQ(widget->users[0].name, "Bot");
    EXPECT_EQ(widget->users[1].name, "") << "a bot without members keeps its place before players";
    EXPECT_EQ(widget->users[2].uuid, "me");
    EXPECT_EQ(widget->player_1_stars->GetText(), "3");
    EXPECT_EQ(widget->timer->GetText(), "00:00:00");
    EXPECT_GE(LinesWith("skipped 2 participant entries"), 1);
    // A node that is not an object hides the standings.
    db->Notify(nlohmann::json("not a node"));
    Frames(1);
    EXPECT_FALSE(widget->bg->ActiveSelf());

    // The listener drops: what was shown stays, and it listens again.
    db->Notify({{"expire", App::Instance().serverTime() + 3600},
                {"bots", {{"b1", {{"name", "Bot"}, {"points", 300}}}}}});
    Frames(1);
    db->Drop();
    Frames(1);
    EXPECT_TRUE(widget->bg->ActiveSelf());
    EXPECT_EQ(widget->users.size(), 1u);
    EXPECT_EQ(LinesWith("tournament standings: the listener stopped"), 1);
    Seconds(TournamentButton::kRelistenSeconds + 0.5);
    EXPECT_EQ(db->listens, 2);
    EXPECT_EQ(widget->Relistens(), 1);
    db->Notify({{"expire", App::Instance().serverTime() + 3600},
                {"bots", {{"b1", {{"name", "Bot"}, {"points", 600}}}, {"b2", {{"name", "Two"}}}}}});
    Frames(1);
    EXPECT_EQ(widget->users.size(), 2u);
    EXPECT_EQ(widget->player_1_stars->GetText(), "2");
    EXPECT_NE(widget->timer->GetText(), "00:00:00");
    twinsight::testing::MemoryDatabase::Install("users", nullptr);
}
