/*
 * Checks how a bot's finds are scheduled and released, using a manual clock so that minutes of
 * match time pass at once. Credits from AddDifference, or a long idle spell, put timed entries
 * into waitingSelfTime, and entries that fall due become finds on the participant's game. AddBot
 * registers the participant in App's shared gameOpponents, where the bot is looked up by uuid, and
 * the tests then unpause it. Most tests drive the bot's Update directly, while the freeze test
 * goes through MatchFlow::Tick because the thaw is checked there too.
 */
#include <vector>

#include "MatchFixture.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/BotAI.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"

namespace twinsight::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class BotAITest : public MatchFixture {
  protected:
    // One bot participant (and the player) on a game of one round.
    BotAI& AddBot(int gameId, int levels, int dif, bool first, const std::string& uuid = "bot") {
        // The bot holds just a uuid, so the participant must be in gameOpponents before the bot is
        // updated. The returned reference belongs to that participant and dangles once the list is
        // cleared.
        auto participant = std::make_shared<GameOpponent>("img", "Bot", uuid);
        participant->game = std::make_shared<Game>(MakeGame(gameId, 1, levels, dif, 1).Clone());
        participant->game->FillDifferencesOnStart();
        participant->game->owner = {uuid, 0};
        participant->bot = std::make_shared<BotAI>(uuid, first);
        App::Instance().gameOpponents.push_back(participant);
        return *participant->bot;
    }
    GameOpponent& Participant(const std::string& uuid = "bot") {
        // Dereferences the lookup without a check, so the uuid must already be registered.
        return *App::Instance().FindOpponent(uuid);
    }

    // Runs frames until the bot has `n` scheduled finds; returns the server
    // time of the tick that scheduled the last one (-1 if it never did).
    double RunUntilScheduled(BotAI& bot, std::size_t n, double maxSeconds) {
        // Returns on the frame where the queue grows from below n to at least n. A queue that
        // already holds n entries at the call does not count, so callers ask for a number above
        // the present size.
        for (double t = 0; t < maxSeconds; t += kFrame) {
            clock->Advance(kFrame);
            const std::size_t before = bot.waitingSelfTime.size();
            bot.Update();
            if (bot.waitingSelfTime.size() >= n && before < n)
                return static_cast<double>(App::Instance().serverTime());
        }
        return -1;
    }
};

TEST_F(BotAITest, CatchesUpAloneAfterThreeMinutes) {
    BotAI& bot = AddBot(3, 1, 10, true);
    bot.Pause(false);
    const double start = static_cast<double>(App::Instance().serverTime());
    // No credit is given, so idle time alone must trigger this entry. Server time comes in whole
    // seconds, so the bounds below accept exactly 180 seconds; the 400 second limit leaves ample
    // room.
    const double at = RunUntilScheduled(bot, 1, 400);
    ASSERT_GT(at, 0);
    EXPECT_GE(at - start, 180);
    EXPECT_LT(at - start, 181);
    EXPECT_GE(bot.waitingSelfTime[0].time - at, 0);
    EXPECT_LT(bot.waitingSelfTime[0].time - at, 10);
}

TEST_F(BotAITest, EachCreditSchedulesOneFindAfterTheLast) {
    BotAI& bot = AddBot(3, 1, 10, false);
    bot.Pause(false);
    // The credits are given together, yet must be spent one per scheduling step, leaving count at
    // 0.
    for (int i = 0; i < 3; ++i) bot.AddDifference();
    double previous = 0;
    for (std::size_t n = 1; n <= 3; ++n) {
        const double tick = RunUntilScheduled(bot, n, 2);
        ASSERT_GT(tick, 0) << "credit " << n << " is scheduled within a tick or two";
        ASSERT_EQ(bot.waitingSelfTime.size(), n);
        const double at = bot.waitingSelfTime.back().time;
        EXPECT_GT(at, previous);
        // A delay of 2 to 5 seconds may run from the tick or from the previous find. With a tick
        // at 100 and a previous find at 104, both 105 and 107 pass, but 103 fails the order check
        // above. For the first credit previous is 0, so just the tick can match.
        const bool fromTick = at >= tick + 2 && at < tick + 5;
        const bool afterPrevious = at >= previous + 2 && at < previous + 5;
        EXPECT_TRUE(fromTick || afterPrevious) << at - tick;
        previous = at;
    }
    EXPECT_EQ(bot.count, 0);
}

TEST_F(BotAITest, LastDifferenceIsHeldBack) {
    struct Case {
        int gameId;
        double low, high;
    };
    // Nine credits cover all nine differences, so the ninth entry is the last one. Its wait
    // depends on the game id: about 360 to 370 seconds for game 3, and 1800 to 1850 for game 0.
    for (const Case c : {Case{3, 360, 370}, Case{0, 1800, 1850}}) {
        SCOPED_TRACE(c.gameId);
        // Both cases use the uuid "bot", so the earlier participant must go first or the lookup by
        // uuid would be ambiguous.
        App::Instance().gameOpponents.clear();
        BotAI& bot = AddBot(c.gameId, 1, 9, false);
        bot.Pause(false);
        for (int i = 0; i < 9; ++i) bot.AddDifference();
        const double tick = RunUntilScheduled(bot, 9, 20);
        ASSERT_GT(tick, 0);
        const double delay = bot.waitingSelfTime.back().time - tick;
        EXPECT_GE(delay, c.low - 1);  // the tick may fall within the second
        EXPECT_LT(delay, c.high + 1);
        EXPECT_TRUE(bot.differences.back().scheduled);
    }
}

TEST_F(BotAITest, FrozenBotFindsNothingUntilItThaws) {
    BotAI& bot = AddBot(3, 1, 5, false);
    App::Instance().gameOpponents.push_back(std::make_shared<GameOpponent>("img", "Me", kPlayer));
    bot.Pause(false);
    // Declared before the subscription, whose handler refers to it, so that it is destroyed after
    // the subscription.
    std::vector<std::int64_t> finds;
    const Subscription recorder(
        *App::Instance().eventsManager, EventsManager::FIND_DIFFERENCE,
        [&](const Payload*) { finds.push_back(App::Instance().serverTime()); });

    clock->Advance(100);
    const std::int64_t frozenAt = App::Instance().serverTime();
    bot.lastTimeFinded = frozenAt;  // no catch-up inside this window
    ASSERT_GE(bot.differences.size(), 2u);
    // Entries are queued by hand, due 1 and 3 seconds after the freeze begins. Marking the plan
    // entry as scheduled and queuing the same key and time keeps the two lists in agreement.
    for (int i = 0; i < 2; ++i) {
        auto& entry = bot.differences[static_cast<std::size_t>(i)];
        entry.scheduled = true;
        entry.time = static_cast<double>(frozenAt + (i == 0 ? 1 : 3));
        bot.waitingSelfTime.push_back({entry.key, entry.time});
    }
    Participant().frozen = frozenAt;
    std::vector<int> findTicks;
    // Covers 20 seconds in 1200 frames, enough for the freeze to end and both overdue finds to
    // come out.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        clock->Advance(kFrame);
        const std::size_t before = finds.size();
        MatchFlow::Tick();
        // Integer division turns the frame into a tick number: frames 0 to kTickFrames - 1 give
        // tick 0. Two overdue finds must land in different ticks.
        if (finds.size() != before) findTicks.push_back(frame / BotAI::kTickFrames);
    }
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_GE(finds[0], frozenAt + MatchFlow::kFreezeSeconds);
    EXPECT_NE(findTicks[0], findTicks[1]) << "one find per tick";
    EXPECT_EQ(Participant().frozen, 0);
}

TEST_F(BotAITest, PauseDropsCreditsAndPendingFinds) {
    BotAI& bot = AddBot(3, 1, 5, false);
    bot.Pause(false);
    bot.AddDifference();
    bot.AddDifference();
    // One second is enough to turn a credit into a waiting entry, so the pause below has scheduled
    // work to drop.
    RunUntilScheduled(bot, 1, 1);
    bot.Pause(true);
    EXPECT_EQ(bot.count, 0);
    EXPECT_TRUE(bot.waitingSelfTime.empty());
    EXPECT_TRUE(bot.IfFirstDifference());
    const int frames = bot.frames;
    // 400 seconds is well beyond the 180 second idle limit, so neither old credits nor waiting may
    // schedule anything while paused.
    EXPECT_EQ(RunUntilScheduled(bot, 1, 400), -1);
    EXPECT_GT(bot.frames, frames) << "frames keep counting while paused";
    EXPECT_EQ(Participant().game->rounds[0].GetPassedDifferencesCount(), 0);
}

TEST_F(BotAITest, OnlyTheFirstBotSchedulesExtraFinds) {
    for (bool first : {false, true}) {
        SCOPED_TRACE(first);
        App::Instance().gameOpponents.clear();
        BotAI& bot = AddBot(3, 1, 40, first);
        bot.Pause(false);
        int extras = 0;
        // Stops before the last difference, which has its own long delay. With 40 differences the
        // plan does not run out within 30 credits unless extras use it up.
        for (int credit = 0; credit < 30 && !bot.IfLastDifference(); ++credit) {
            bot.AddDifference();
            const std::size_t before = bot.waitingSelfTime.size();
            for (int frame = 0; frame < BotAI::kTickFrames; ++frame) {
                clock->Advance(kFrame);
                bot.Update();
            }
            const std::size_t added = bot.waitingSelfTime.size() - before;
            ASSERT_GE(added, 1u);
            // One entry per credit is expected and the rest are extras: a tick that adds 2 entries
            // counts 1.
            extras += static_cast<int>(added) - 1;
            bot.waitingSelfTime.clear();  // keep the test about scheduling only
        }
        if (first)
            EXPECT_GT(extras, 0);
        else
            EXPECT_EQ(extras, 0);
    }
}

TEST_F(BotAITest, PlanWalksLevelsInOrderAndSurvivesBadInput) {
    BotAI& bot = AddBot(3, 2, 3, false);
    bot.Pause(false);
    ASSERT_EQ(bot.differences.size(), 6u);
    // Two levels of three differences give six plan entries. The key starts with the round and
    // level, so entries 0 to 2 begin "0_0_" and 3 to 5 begin "0_1_".
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(bot.differences[i].key.substr(0, 4), i < 3 ? "0_0_" : "0_1_");

    // A bot whose participant left the match does nothing; a broken key is
    // dropped without a find.
    BotAI orphan("nobody", true);
    orphan.AddDifference();
    EXPECT_FALSE(orphan.FindOneDifference(1));
    for (int i = 0; i < BotAI::kTickFrames; ++i) orphan.Update();
    // Time 0 is long past, so Check treats the entry as due at once and has to deal with its
    // unreadable key.
    bot.waitingSelfTime.push_back({"garbage", 0});
    bot.Check();
    EXPECT_TRUE(bot.waitingSelfTime.empty());
    EXPECT_EQ(Participant().game->rounds[0].GetPassedDifferencesCount(), 0);
}

}  // namespace
}  // namespace twinsight::testing
