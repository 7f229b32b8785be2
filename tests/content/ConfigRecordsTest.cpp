/*
 * Checks, without a cloud or a frame loop, how configuration records are built from JSON and what
 * their lookups return. `ConfigValue` turns loosely typed JSON into numbers or text, or into
 * nothing when the value does not fit. The records react to such a value by keeping a default,
 * skipping the entry or giving an empty result. A record built without JSON can differ from one
 * built from a partial object, so both states are pinned here. The lookups are tested mostly at
 * their edges, such as the last level of a range or the last second of a day.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/AdvBoosterPrize.h"
#include "content/BoosterPrice.h"
#include "content/ConfigValue.h"
#include "content/DailyEvents.h"
#include "content/DifTime.h"
#include "content/FailWait.h"
#include "content/IslandChest.h"
#include "content/OpponentsJson.h"
#include "content/Promo1.h"
#include "content/Shop.h"
#include "content/StarChest.h"
#include "content/TournamentRewards.h"
#include "content/Version.h"

using nlohmann::json;
using namespace twinsight;

TEST(ConfigValueTest, ConvertsLikeAnOrdinaryNumericConversion) {
    struct Case {
        json value;
        std::optional<std::int32_t> expected;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text has to be a number as
    // a whole: blanks around it are accepted, but "12abc" yields nothing instead of 12. Values
    // beyond 32 bits also yield nothing; they are neither wrapped nor clamped.
    const Case cases[] = {
        {7, 7},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {2.6, 3},
        {"42", 42},
        {" 4.5 ", 4},
        {"12abc", std::nullopt},
        {true, 1},
        {json::object(), std::nullopt},
        {json::array(), std::nullopt},
        {nullptr, std::nullopt},
        {1e12, std::nullopt},
        {5000000000LL, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigValue::ToInt32(c.value), c.expected) << c.value.dump();
    }
    // Truncation is a separate conversion that drops the fraction towards zero: 2.9 gives 2, where
    // `ToInt32` would give 3. Swapping the two changes loaded values without any error.
    EXPECT_EQ(ConfigValue::TruncToInt32(json(2.9)), 2);
    EXPECT_EQ(ConfigValue::TruncToInt32(json(-2.9)), -2);
    EXPECT_EQ(ConfigValue::ToInt64(json(21600.5)), 21600);
    // The same number is refused by `ToInt32` above, so values that may pass about 2.1 billion
    // need the 64-bit conversion.
    EXPECT_EQ(ConfigValue::ToInt64(json(5000000000LL)), 5000000000LL);
    EXPECT_EQ(ConfigValue::ToText(json(12)), "12");
    EXPECT_EQ(ConfigValue::ToText(json("x")), "x");
}

TEST(ConfigRecordsTest, BuiltInValuesBeforeAnyLoad) {
    DifTime difTime;
    EXPECT_EQ(difTime.GetTime(GameDifference::Difficulty::Easy), 8);
    EXPECT_EQ(difTime.GetTime(GameDifference::Difficulty::Meddium), 15);
    EXPECT_EQ(difTime.GetTime(GameDifference::Difficulty::Hard), 20);
    EXPECT_EQ(FailWait().start, 420);
    EXPECT_EQ(FailWait().end, 840);
    EXPECT_EQ(AdvBoosterPrize().value, 1);
    EXPECT_EQ(StarChest().value, 20);
    EXPECT_EQ(StarChest().prize, 70);
    EXPECT_EQ(Version().GetVersion(), "1.0.0");
    // A shop that was never loaded is all zeros. Its real default packs appear once it is built
    // from JSON, so zero coins here is no sign of a bad configuration.
    EXPECT_EQ(Shop().beginner.coins, 0);
    EXPECT_EQ(Shop().super.live, 0);
    EXPECT_EQ(Promo1().duration, 0);
    EXPECT_TRUE(TournamentRewards().GetPrize(0).empty());
    const IslandChest chest;
    // `levels` holds named ranges, not single levels: 500 entries from "prize_0" to "prize_499",
    // each spanning ten levels until the configuration resizes it.
    ASSERT_EQ(chest.levels.size(), 500u);
    EXPECT_EQ(chest.levels.front().first, "prize_0");
    EXPECT_EQ(chest.levels.back().first, "prize_499");
    EXPECT_EQ(chest.prize, 20);
}

TEST(ConfigRecordsTest, MembersOfTheWrongKindKeepDefaults) {
    // Members are judged one by one, so a bad "easy" does not spoil a good "medium". The medium
    // time keeps its fraction, 11.5, because these fields are not converted to integers.
    const DifTime difTime(json{{"easy", "fast"}, {"medium", 11.5}, {"hard", json::object()}});
    EXPECT_EQ(difTime.easy, 8);
    EXPECT_EQ(difTime.medium, 11.5f);
    EXPECT_EQ(difTime.hard, 20);

    const StarChest chest(json{{"value", json::array()}, {"prize", "90"}});
    EXPECT_EQ(chest.value, 20);
    EXPECT_EQ(chest.prize, 90);

    // Two conversions meet here: the numeric name becomes the text "5", and the value 2.9 is
    // truncated to 2, not rounded to 3.
    const AdvBoosterPrize prize(json{{"name", 5}, {"value", 2.9}});
    EXPECT_EQ(prize.name, "5");
    EXPECT_EQ(prize.value, 2);
}

TEST(ConfigRecordsTest, BoosterPricesReadEachMembersPrice) {
    // A price counts only inside an object, so the bare 50 for "hint" is ignored. A missing price
    // reads as 0, and the unknown name "other" has no effect. Callers cannot tell a missing price
    // from a configured price of zero.
    const BoosterPrice price(json{{"frozen", {{"price", 30}}},
                                  {"radar", {{"price", 40}}},
                                  {"hint", 50},                 // not an object
                                  {"penalty", json::object()},  // no price
                                  {"other", {{"price", 1}}}});
    EXPECT_EQ(price.GetPrice(Boosters::Type::frozen), 30);
    EXPECT_EQ(price.GetPrice(Boosters::Type::radar), 40);
    EXPECT_EQ(price.GetPrice(Boosters::Type::hint), 0);
    EXPECT_EQ(price.GetPrice(Boosters::Type::penalty), 0);
    EXPECT_EQ(price.GetPrice(Boosters::Type::replay), 0);
    EXPECT_EQ(price.GetPrice(Boosters::Type::live), 0);
    EXPECT_EQ(price.GetPrice(Boosters::Type::none), 0);
}

TEST(ConfigRecordsTest, IslandChestRangesResizeInPlaceAndAppend) {
    // A known name resizes its range where it stands, and an unknown name adds a range at the end,
    // giving 501. Text that is no number and negative sizes leave the built-in ten untouched.
    // Order matters, because each range starts where the one before it ends.
    const IslandChest chest(
        json{{"prize", 25},
             {"ranges", {{"prize_0", 5}, {"zzz_extra", 3}, {"prize_2", "x"}, {"prize_3", -40}}}});
    EXPECT_EQ(chest.prize, 25);
    ASSERT_EQ(chest.levels.size(), 501u);
    EXPECT_EQ(chest.levels[0], (std::pair<std::string, std::int32_t>{"prize_0", 5}));
    EXPECT_EQ(chest.levels[2].second, 10);  // unusable sizes left alone
    EXPECT_EQ(chest.levels[3].second, 10);
    EXPECT_EQ(chest.levels.back(), (std::pair<std::string, std::int32_t>{"zzz_extra", 3}));

    struct Case {
        std::int32_t level;
        std::pair<std::int32_t, std::int32_t> range;
    };
    // The answer is the range holding the level after the given one. "prize_0" spans 0 to 4, so 3
    // stays in it and 4 moves on to 5 to 14. "prize_499" starts at 5 + 498 x 10 = 4985 and ends at
    // 4994; the appended range follows with 4995 to 4997. Level -1 gives {0, 0}, although the
    // level after it would lie in the first range.
    const Case cases[] = {
        {0, {0, 4}},
        {3, {0, 4}},
        {4, {5, 14}},
        {5, {5, 14}},
        {14, {15, 24}},
        {-1, {0, 0}},
        {4994, {4995, 4997}},  // last of prize_499 -> the appended
                               // range
        {4997, {0, 0}},        // end of the last range
        {4998, {0, 0}},        // past all ranges
    };
    for (const auto& c : cases) EXPECT_EQ(chest.GetCurrentRange(c.level), c.range) << c.level;
}

TEST(ConfigRecordsTest, ShopPacksAreReplacedWhole) {
    // A pack given as an object replaces the default pack completely, so the boosters left out of
    // "beginner" are 0 and not their defaults. "super" is no object, so its default pack stays
    // whole.
    const Shop shop(json{{"beginner", {{"coins", 500}}}, {"super", 7}});
    EXPECT_EQ(shop.beginner.coins, 500);
    EXPECT_EQ(shop.beginner.hint + shop.beginner.frozen + shop.beginner.radar + shop.beginner.live,
              0);
    EXPECT_EQ(shop.super.coins, 20000);
    EXPECT_EQ(shop.super.hint, 9);
    EXPECT_EQ(shop.super.frozen, 9);
    EXPECT_EQ(shop.super.radar, 9);
    EXPECT_EQ(shop.super.live, 9);
}

TEST(ConfigRecordsTest, DailyEventsDaysTypesAndPrizes) {
    // Type and prize names match whatever their letter case. An unknown or non-text type keeps the
    // day but marks it `none`, while an entry that is no object, like "c", is dropped. Prizes
    // named "none" or unknown, like "gems", are left out, which leaves two of the four.
    const CONFIG::DailyEvents events(json{
        {"a",
         {{"id", 3},
          {"type", "WIN_X_GAMES"},
          {"value", 4},
          {"prizes", {{"Coins", 100}, {"none", 5}, {"gems", 1}, {"hint", 2}}}}},
        {"b", {{"id", 4}, {"type", "jump_x_times"}}},
        {"c", 17},
        {"d", {{"id", 5}, {"type", 0}}},
    });
    ASSERT_EQ(events.days.size(), 3u);
    EXPECT_EQ(events.days[0].type, CONFIG::DailyEventsType::win_x_games);
    EXPECT_EQ(events.days[0].value, 4);
    ASSERT_EQ(events.days[0].prizes.size(), 2u);
    EXPECT_EQ(events.days[0].prizes[0].type, CONFIG::DailyEventsPrizeType::coins);
    EXPECT_EQ(events.days[0].prizes[0].value, 100);
    EXPECT_EQ(events.days[0].prizes[1].type, CONFIG::DailyEventsPrizeType::hint);
    EXPECT_EQ(events.days[1].type, CONFIG::DailyEventsType::none);
    EXPECT_TRUE(events.days[1].prizes.empty());
    EXPECT_EQ(events.days[2].type, CONFIG::DailyEventsType::none);

    // Day 10 is slot 3; day 13 is slot 6, which no day serves.
    EXPECT_EQ(CONFIG::DailyEvents::GetTotalDayOrder(10 * 86400 + 86399), 10);
    EXPECT_EQ(CONFIG::DailyEvents::GetTotalDayOrder(-1), -1);
    ASSERT_NE(events.GetWeekDay(10), nullptr);
    // The slot is the day number modulo 7 and is matched against the day's id, not its index: 10 %
    // 7 = 3 finds the entry "a", which is at index 0.
    EXPECT_EQ(events.GetWeekDay(10)->id, 3);
    EXPECT_EQ(events.GetWeekDay(13), nullptr);
    EXPECT_TRUE(CONFIG::DailyEvents::CollectedForToday({"day_9", "day_10"}, 10));
    // The whole name has to match. "day_100" begins with "day_10" but does not count as day 10.
    EXPECT_FALSE(CONFIG::DailyEvents::CollectedForToday({"day_9", "day_100"}, 10));
}

TEST(ConfigRecordsTest, TournamentRewardsPrizeOfAPlace) {
    // "place_1" is the first place.
    const TournamentRewards rewards(json{{"place_1", {{"coins", 100}}}, {"place_2", 5}});
    using Prize = std::vector<std::pair<std::string, std::int32_t>>;
    // The prize list has a fixed order, coins first, and parts that were not configured appear as
    // 0. A place without a usable record gives an empty list instead, as the checks below show.
    EXPECT_EQ(rewards.GetPrize(1),
              (Prize{{"coins", 100}, {"frozen", 0}, {"radar", 0}, {"hint", 0}}));
    EXPECT_TRUE(rewards.GetPrize(2).empty());
    EXPECT_TRUE(rewards.GetPrize(0).empty());
    EXPECT_TRUE(rewards.GetPrize(7).empty());
}

TEST(ConfigRecordsTest, Promo1LoadsDefaultsAndRunsOnItsTimer) {
    const Promo1 promo(json{{"prize", {{"coins", 300}, {"lives", 2}}}});
    EXPECT_EQ(promo.discount, 35);
    EXPECT_EQ(promo.duration, 10800);
    EXPECT_EQ(promo.step, 15);
    EXPECT_EQ(promo.prize.coins, 300);
    EXPECT_EQ(promo.prize.lives, 2);
    EXPECT_EQ(promo.prize.hint, 0);

    struct Case {
        std::int64_t now;
        bool active;
        bool restarted;
    };
    // With the timer at 1000000 the offer runs for 10800 seconds and is over at exactly 1010800.
    // It then rests for a full day, and at 1097200 it restarts: the call returns true and hands
    // the new start time to the callback, so a query can change the caller's timer.
    const std::int64_t timer = 1000000;
    const std::int64_t end = timer + 10800;
    const Case cases[] = {
        {timer, true, false},        {end - 1, true, false},    {end, false, false},
        {end + 86399, false, false}, {end + 86400, true, true},
    };
    for (const auto& c : cases) {
        // Reset to -1 for each case, so a callback from an earlier case cannot pass for a restart
        // in this one.
        std::int64_t restartedAt = -1;
        EXPECT_EQ(promo.IsActive(c.now, timer, [&](std::int64_t t) { restartedAt = t; }), c.active)
            << c.now;
        EXPECT_EQ(restartedAt == c.now, c.restarted) << c.now;
    }
}

TEST(ConfigRecordsTest, OpponentRosterSkipsEntriesThatAreNotObjects) {
    const OpponentsJson roster(json{
        {"opponents",
         {{{"img", "users_images/default*fox.jpg"}, {"name", "Ann"}, {"uuid", "u1"}, {"gender", 1}},
          5,
          "x"}}});
    ASSERT_EQ(roster.opponents.size(), 1u);
    const OpponentJson copy = roster.opponents[0].Clone();
    EXPECT_EQ(copy.img, "users_images/default*fox.jpg");
    EXPECT_EQ(copy.name, "Ann");
    EXPECT_EQ(copy.uuid, "u1");
    EXPECT_EQ(copy.gender, 1);
    // A document that is no object at all gives an empty roster instead of an exception.
    EXPECT_TRUE(OpponentsJson(json("broken")).opponents.empty());
}
