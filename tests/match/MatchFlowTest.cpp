/*
 * Checks what MatchFlow::OnFind and MatchFlow::Tick do to a running match held in the App
 * singleton. StartWith builds the participants, moves their scheduled freezes to position 0 and
 * then starts the match; Find marks a difference in one participant's game and passes it to the
 * rules. One test follows a freeze from firing to thawing, the other takes the player through both
 * levels to the round win. Bots come first in the participant list, the player last.
 */
#include "MatchFixture.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/BotAI.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "match/MatchSetup.h"

namespace twinsight::testing {
namespace {

// What a find does to the match: freezes by position, level and round ends.
class MatchFlowTest : public MatchFixture {
  protected:
    // `bots` bots and the player on one round of 2 levels x 2 differences,
    // with every freeze of the round placed at find position 0.
    void StartWith(int bots) {
        std::vector<OpponentJson> roster(static_cast<std::size_t>(bots));
        for (int i = 0; i < bots; ++i) roster[i].uuid = "bot-" + std::to_string(i);
        App& app = App::Instance();
        app.gameOpponents = MatchSetup::CreateParticipants(
            MakeGame(4, 1, 2, 2, bots, {{"player", 1}, {"opponent", 1}}), 0, roster, "",
            GameOpponent("img", "Me", kPlayer));
        for (const auto& p : app.gameOpponents) {
            for (auto& action : p->game->rounds[0].actions) {
                // Freezes meant for the other side stay kUnscheduled, so each game still fires
                // only its own kind.
                if (action.position != FrozenAction::kUnscheduled) action.position = 0;
            }
        }
        MatchFlow::StartMatch();
        frozenEvents = 0;
        // Subscribed after StartMatch with the counter at 0, so only freezes caused by the finds
        // are counted.
        frozen = Subscription(*app.eventsManager, EventsManager::ON_FROZEN,
                              [this](const Payload*) { ++frozenEvents; });
    }
    GameOpponent& At(std::size_t i) { return *App::Instance().gameOpponents[i]; }
    MatchFlow::FindOutcome Find(std::size_t who, int id) {
        At(who).game->SetDifferenceFindedInCurrentRoundAndLevel(id);
        return MatchFlow::OnFind(At(who).uuid, id);
    }
    int frozenEvents = 0;
    Subscription frozen;
};

TEST_F(MatchFlowTest, FreezesFireOnTheirFindPosition) {
    struct Case {
        const char* name;
        int bots;
        std::size_t finder;  // index in the participant list
        bool finderFrozen;
    };
    // With 2 bots at indexes 0 and 1, finder 2 is the player. In the middle row the bot's only
    // rival is the player, and its freeze must not take hold.
    const std::vector<Case> cases = {
        {"a bot's freeze with two other participants", 2, 0, true},
        {"a bot's freeze with only the player left", 1, 0, false},
        {"the player's freeze", 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand for each row, paired with TearDown below, so a row does not play on in
        // the previous row's match.
        SetUp();
        StartWith(c.bots);
        const bool byPlayer = At(c.finder).uuid == kPlayer;
        const auto outcome = Find(c.finder, 0);
        EXPECT_EQ(outcome.byPlayer, byPlayer);
        EXPECT_EQ(At(c.finder).frozen != 0, c.finderFrozen);
        EXPECT_EQ(frozenEvents, c.finderFrozen ? 1 : 0);
        if (byPlayer) {
            EXPECT_NE(outcome.frozenBy, "");
            EXPECT_NE(outcome.frozenBy, kPlayer);
            EXPECT_EQ(At(c.finder).game->statistics.freeze_count, 1);
        }
        // The next find (position 1) fires nothing more.
        frozenEvents = 0;
        Find(c.finder, 1);
        EXPECT_EQ(frozenEvents, 0);
        // Ten seconds later the freeze thaws.
        clock->Advance(MatchFlow::kFreezeSeconds);
        MatchFlow::Tick();
        EXPECT_EQ(At(c.finder).frozen, 0);
        TearDown();
    }
}

TEST_F(MatchFlowTest, LevelsAdvanceAndTheLastLevelWinsTheRound) {
    StartWith(1);
    std::vector<std::string> winners;
    const Subscription won(
        *App::Instance().eventsManager, EventsManager::SOME_WIN_ROUND,
        [&](const Payload* p) { winners.push_back(p->GetString("target").value_or("")); });
    // Difference ids restart at each level, so 0 and 1 are each found twice: the second find ends
    // level 0, the fourth ends level 1 and with it the round.
    EXPECT_EQ(Find(1, 0).result, MatchFlow::FindResult::none);
    EXPECT_EQ(Find(1, 1).result, MatchFlow::FindResult::levelComplete);
    EXPECT_EQ(At(1).game->currentLevel, 1);
    EXPECT_EQ(Find(1, 0).result, MatchFlow::FindResult::none);
    EXPECT_EQ(Find(1, 1).result, MatchFlow::FindResult::roundWon);
    EXPECT_EQ(winners, std::vector<std::string>{kPlayer});
    // Every player find credited the bot.
    EXPECT_GE(At(0).bot->count, 1);
    // Winning a round removes nobody from the list, so the match is not over yet.
    EXPECT_EQ(MatchFlow::CheckEnd(), MatchFlow::End::goesOn);
}

}  // namespace
}  // namespace twinsight::testing
