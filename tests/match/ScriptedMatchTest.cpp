// A whole match of the model alone, frame by frame on a fixed step: the
// setup, bots driven every frame, the player's finds every few seconds, the
// round-end ranking and elimination, the next round, and the end check. It
// shows the bots pacing themselves on the player.
#include <map>
#include <vector>

#include "MatchFixture.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/BotAI.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "match/MatchSetup.h"
#include "match/RoundRanking.h"

namespace twinsight::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ScriptedMatchTest : public MatchFixture {
  protected:
    struct Find {
        std::string uuid;
        double time;
        int round;
    };

    void SetUp() override {
        MatchFixture::SetUp();
        App& app = App::Instance();
        // The controller's part: every reported find goes through the rules.
        subscriptions.emplace_back(
            *app.eventsManager, EventsManager::FIND_DIFFERENCE, [this](const Payload* p) {
                const std::string uuid = p->GetString("uuid").value_or("");
                finds.push_back({uuid, clock->UnixSeconds(),
                                 App::Instance().FindOpponent(uuid)->game->currentRound});
                MatchFlow::OnFind(uuid, p->GetInt("id").value_or(-1));
            });
        subscriptions.emplace_back(*app.eventsManager, EventsManager::SOME_WIN_ROUND,
                                   [this](const Payload* p) {
                                       roundWinners.push_back(p->GetString("uuid").value_or(""));
                                       MatchFlow::PauseBots(true);
                                   });
    }

    // The player taps the next not-found difference of the current level.
    void PlayerFinds() {
        Game* mine = App::Instance().GetMyGame();
        ASSERT_NE(mine, nullptr);
        for (const GameDifference& d : mine->GetCurrentLevel()->differences) {
            if (!d.finded) {
                mine->SetDifferenceFindedInCurrentRoundAndLevel(d.id);
                return;
            }
        }
    }

    // Frames until someone wins the round; the player finds every `pace` s.
    void PlayRound(double pace) {
        const std::size_t wins = roundWinners.size();
        double sinceFind = 0;
        for (int frame = 0; frame < 60 * 600 && roundWinners.size() == wins; ++frame) {
            clock->Advance(kFrame);
            sinceFind += kFrame;
            if (sinceFind >= pace) {
                sinceFind = 0;
                PlayerFinds();
            }
            if (roundWinners.size() == wins) MatchFlow::Tick();
        }
        ASSERT_EQ(roundWinners.size(), wins + 1) << "the round ends";
    }

    std::vector<Find> finds;
    std::vector<std::string> roundWinners;
    std::vector<Subscription> subscriptions;
};

TEST_F(ScriptedMatchTest, PlayerOutpacesTwoBotsOverTwoRounds) {
    App& app = App::Instance();
    std::vector<OpponentJson> roster(3);
    for (int i = 0; i < 3; ++i) roster[i].uuid = "bot-" + std::to_string(i);
    const Game catalogue = MakeGame(4, 2, 2, 3, 2);
    app.gameOpponents = MatchSetup::CreateParticipants(catalogue, 0, roster, "bot-2",
                                                       GameOpponent("img", "Me", kPlayer));
    ASSERT_EQ(app.gameOpponents.size(), 3u);
    const std::string firstBot = app.gameOpponents[0]->uuid;
    const std::string secondBot = app.gameOpponents[1]->uuid;
    MatchFlow::StartMatch();
    const double roundStart = clock->UnixSeconds();

    PlayRound(6.0);
    EXPECT_EQ(roundWinners.back(), kPlayer);

    // Pacing of the second bot (no extra finds): its k-th find of the round
    // comes 2 to 5 s (plus the tick) after the player's (k-1)-th find, the
    // match start counting as the 0th.
    std::vector<double> playerTimes{roundStart};
    std::vector<double> botTimes;
    for (const Find& f : finds) {
        if (f.uuid == kPlayer) playerTimes.push_back(f.time);
        if (f.uuid == secondBot) botTimes.push_back(f.time);
    }
    ASSERT_EQ(playerTimes.size(), 7u);
    ASSERT_FALSE(botTimes.empty());
    for (std::size_t k = 0; k < botTimes.size(); ++k) {
        EXPECT_GE(botTimes[k], playerTimes[k] + 2 - 1) << "find " << k;
        EXPECT_LE(botTimes[k], playerTimes[k] + 5 + 1.5) << "find " << k;
    }
    int firstBotFinds = 0;
    for (const Find& f : finds) firstBotFinds += f.uuid == firstBot ? 1 : 0;
    EXPECT_LE(firstBotFinds, 2 * 6) << "at most one extra find per credit";

    // Round end: the ranking puts the player first; the last leaves.
    const auto ranked = RoundRanking::Rank(app.gameOpponents);
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked.front()->uuid, kPlayer);
    const auto last = RoundRanking::LastPlaced(app.gameOpponents);
    EXPECT_LE(last->game->CalculatePoints(), ranked[1]->game->CalculatePoints());
    ASSERT_TRUE(RoundRanking::Eliminate(app.gameOpponents, last->uuid));
    EXPECT_TRUE(RoundRanking::MatchGoesOn(app.gameOpponents, kPlayer));
    EXPECT_EQ(MatchFlow::CheckEnd(), MatchFlow::End::goesOn);

    // Round two with the remaining bot.
    MatchFlow::StartNextRound();
    for (const auto& p : app.gameOpponents) EXPECT_EQ(p->game->currentRound, 1);
    PlayRound(6.0);
    EXPECT_EQ(roundWinners.back(), kPlayer);
    ASSERT_TRUE(RoundRanking::Eliminate(app.gameOpponents,
                                        RoundRanking::LastPlaced(app.gameOpponents)->uuid));
    EXPECT_FALSE(RoundRanking::MatchGoesOn(app.gameOpponents, kPlayer));
    EXPECT_EQ(MatchFlow::CheckEnd(), MatchFlow::End::won);
    EXPECT_GT(app.GetMyGame()->CalculatePoints(), 0.9f);
}

TEST_F(ScriptedMatchTest, IdlePlayerIsCaughtByCatchUpAndEliminated) {
    App& app = App::Instance();
    std::vector<OpponentJson> roster(1);
    roster[0].uuid = "bot-0";
    app.gameOpponents = MatchSetup::CreateParticipants(MakeGame(4, 1, 1, 2, 1), 0, roster, "",
                                                       GameOpponent("img", "Me", kPlayer));
    MatchFlow::StartMatch();
    // The player never finds: the bot has its start credit, then catches up
    // after 180 s; its last difference is held back for 360 s.
    PlayRound(1e9);
    EXPECT_EQ(roundWinners.back(), "bot-0");
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_GT(finds[1].time - finds[0].time, 360 - 1);
    ASSERT_TRUE(RoundRanking::Eliminate(app.gameOpponents,
                                        RoundRanking::LastPlaced(app.gameOpponents)->uuid));
    EXPECT_EQ(MatchFlow::CheckEnd(), MatchFlow::End::lost);
}

TEST_F(ScriptedMatchTest, TiesKeepListOrderAndTheLaterOneLeaves) {
    App& app = App::Instance();
    std::vector<OpponentJson> roster(2);
    roster[0].uuid = "bot-0";
    roster[1].uuid = "bot-1";
    app.gameOpponents = MatchSetup::CreateParticipants(MakeGame(4, 1, 1, 3, 2), 0, roster, "",
                                                       GameOpponent("img", "Me", kPlayer));
    ASSERT_EQ(app.gameOpponents.size(), 3u);
    // Nobody found anything: all tie at 0, list order stays, the player is last.
    auto ranked = RoundRanking::Rank(app.gameOpponents);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ranked[i], app.gameOpponents[i]);
    EXPECT_EQ(RoundRanking::LastPlaced(app.gameOpponents)->uuid, kPlayer);
    // The second bot finds one: it moves to the top.
    app.gameOpponents[1]->game->SetDifferenceFindedInCurrentRoundAndLevel(0);
    ranked = RoundRanking::Rank(app.gameOpponents);
    EXPECT_EQ(ranked[0], app.gameOpponents[1]);
    EXPECT_EQ(ranked[1], app.gameOpponents[0]);
}

}  // namespace
}  // namespace twinsight::testing
