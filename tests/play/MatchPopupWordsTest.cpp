// What the match popups and the map's small views say is true in the state
// shown: the begin popup names the level and the round popup the round, with
// their players centred however few; the penalty says how many misses
// brought it; the fail popup cheers a near miss only after finds; the lives
// timer says "no lives left" only with none; the island browser's last page
// says every island is explored only on the last one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MatchHarness.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/CounterView.h"
#include "play/popups/PopupBeginLevel.h"
#include "play/popups/PopupBeginLevelPlayer.h"
#include "play/popups/PopupEndLevel.h"
#include "play/popups/PopupEndLevelPlayer.h"
#include "play/popups/PopupFailGame.h"
#include "play/popups/PopupMissDifference.h"
#include "play/popups/PopupTimePenality.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

class MatchPopupWordsTest : public MatchHarness {
  protected:
    template <class T>
    T* Open(Type type, const nlohmann::json& data = nullptr, int frames = 20) {
        View* view = PopupsManager::ShowPopup(type, data);
        for (int i = 0; i < frames; ++i) Frame();
        return view ? view->GetComponent<T>() : nullptr;
    }
    void Close(Type type) {
        PopupsManager::RemovePopup(type);
        for (int i = 0; i < 20; ++i) Frame();
    }
    // The canvas position of a view's centre.
    static Vec2 At(const View& view) {
        return view.LocalToCanvas().Apply((view.RectMin() + view.RectMax()) * 0.5f);
    }
    // Two in the match: an opponent and the player.
    void OnlyTwoPlayers() {
        auto& players = App::Instance().gameOpponents;
        ASSERT_GE(players.size(), 2u);
        players = {players.front(), players.back()};
    }
};

TEST_F(MatchPopupWordsTest, BeginAndRoundPopupsNameLevelAndRoundAndCentreTwoPlayers) {
    // The first game that holds two rounds.
    int twoRounds = -1;
    for (int id = 1; id < 200 && twoRounds < 0; ++id)
        if (const Game* game = App::Instance().gameManager->GetGame(id);
            game && game->rounds.size() >= 2)
            twoRounds = id;
    ASSERT_GE(twoRounds, 1);
    PassGamesBefore(twoRounds);
    ASSERT_TRUE(StartMatch());
    OnlyTwoPlayers();
    MatchFlow::PauseBots(true);
    // Two players play one round, whatever the game holds.
    ASSERT_GE(App::Instance().GetMyGame()->rounds.size(), 2u);
    App::Instance().eventsManager->TriggerEvent(EventsManager::UPDATE_ROUND_COUNTER);
    std::vector<CounterView*> counters;
    Scenes::Main().Root()->GetComponentsInChildren<CounterView>(counters);
    ASSERT_FALSE(counters.empty());
    for (CounterView* counter : counters)
        if (counter->roundLabel && counter->GetView()->ActiveInHierarchy())
            EXPECT_EQ(counter->roundLabel->GetText(), "Round 1/1");

    auto* begin = Open<PopupBeginLevel>(Type::PopupBeginLevel);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->levelValue->GetText(), std::to_string(twoRounds));
    EXPECT_EQ(begin->levelLabel->GetText(), "Level") << "the caption under the level's number";
    EXPECT_TRUE(begin->levelLabel->GetView()->IsInside(begin->levelValue->GetView()->Parent()));
    EXPECT_EQ(begin->tournamentsLabel->GetText(), "Tournament");
    const Vec2 panel = At(*begin->GetView()->Find("Panel"));
    float sum = 0;
    int shown = 0;
    for (PopupBeginLevelPlayer* slot : begin->users) {
        if (!slot->GetView()->ActiveSelf()) continue;
        sum += At(*slot->GetView()).x;
        ++shown;
    }
    ASSERT_EQ(shown, 2);
    EXPECT_NEAR(sum / shown, panel.x, 1.0f) << "the two players stand in the middle";
    Close(Type::PopupBeginLevel);

    // Read before the last card starts to fall (2 s after opening).
    auto* round = Open<PopupEndLevel>(Type::PopupEndLevel, nullptr, 3);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->tournamentsLabel->GetText(), "Round") << "the caption over the round's number";
    EXPECT_EQ(round->roundValue->GetText(), "1");
    ASSERT_EQ(round->users.size(), 5u);
    // The two rows stand where the middle of five would.
    const auto y = [&](int row) { return round->users[row]->GetView()->Rect().localPosition.y; };
    EXPECT_NEAR((y(0) + y(1)) / 2 + round->table->Rect().localPosition.y, (y(0) + y(4)) / 2, 1.0f);
}

TEST_F(MatchPopupWordsTest, PenaltyFailAndLivesPopupsSayWhatHappened) {
    PassGamesBefore(3);
    ASSERT_TRUE(StartMatch());
    MatchFlow::PauseBots(true);
    Game& mine = *App::Instance().GetMyGame();

    mine.statistics.miss_difference_count = 3;
    auto* miss = Open<PopupMissDifference>(Type::PopupMissDifference);
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->timerValue->GetText(), "3 misses");
    Close(Type::PopupMissDifference);
    mine.statistics.miss_difference_count = 0;

    // The play screen tells the finds of an eliminated player; a player
    // still in the match has them in the game.
    const std::string soClose = "So close! Try again.";
    const std::string nothing = "No differences found this time. Try again!";
    const std::pair<nlohmann::json, std::string> fails[] = {
        {{{"finds", 0}}, nothing}, {{{"finds", 2}}, soClose}, {nullptr, nothing}};
    for (const auto& [data, words] : fails) {
        auto* fail = Open<PopupFailGame>(Type::PopupFailGame, data);
        ASSERT_NE(fail, nullptr);
        EXPECT_EQ(fail->coupeLabel->GetText(), words) << data.dump();
        Close(Type::PopupFailGame);
    }

    User& user = *App::Instance().user;
    user.lives = 2;
    auto* lives = Open<PopupTimePenality>(Type::PopupTimePenality);
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->title->GetText(), "More lives");
    EXPECT_EQ(lives->message->GetText(),
              "Your next life comes when the timer runs out. Or refill now.");
    user.lives = 0;
    App::Instance().eventsManager->TriggerEvent(EventsManager::ON_UPDATE_LIVES);
    EXPECT_EQ(lives->title->GetText(), "No lives left");
    EXPECT_EQ(lives->message->GetText(), "You are out of lives. Wait for a new one or refill now.");
}

TEST_F(MatchPopupWordsTest, TheLastIslandPageSaysEveryIslandIsExploredOnlyOnTheLastIsland) {
    // Six islands of ten games: game 13 is on the second, game 53 on the last.
    const std::pair<int, std::string> cases[] = {{13, "More islands are waiting for you!"},
                                                 {53, "You have explored every island!"}};
    for (const auto& [next, words] : cases) {
        PassGamesBefore(next);
        std::unique_ptr<View> page = Templates::Main().Instantiate("Prefabs/map/IslandLast");
        ASSERT_NE(page, nullptr);
        View* shown = Scenes::Main().Root()->AddChild(std::move(page));
        Frame();
        bool found = false;
        std::vector<Text*> texts;
        shown->GetComponentsInChildren<Text>(texts);
        for (Text* t : texts) found = found || t->GetText() == words;
        EXPECT_TRUE(found) << "game " << next << ": " << words;
        View::Destroy(shown);
        Frame();
    }
}

}  // namespace
}  // namespace twinsight::testing
