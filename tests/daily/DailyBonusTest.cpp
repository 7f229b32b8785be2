#include <cmath>
#include <map>

#include "ScreenFixture.h"
#include "core/FlyCoins.h"
#include "daily/PopupDailyBonus.h"
#include "daily/PopupDailyBonusCard.h"
#include "map/MainScene.h"
#include "ui/NoAds.h"
#include "ui/ScreenText.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;
constexpr std::int64_t kDay = 86400;

// The map's popup chain decides when the bonus is due and keeps the day
// counter; the popup pays what the counter says.
class DailyBonusTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Past the tutorial, so the map's chain runs.
        Prefs::Instance().SetInt("first_tutorial", 1);
    }
    // Runs the map's popup check; returns the bonus popup when it opened.
    PopupDailyBonus* Check() {
        MainScene map;
        const auto opened = map.CheckForPopupsNow();
        FrameLoop::Main().TickFrames(2);
        if (!opened || *opened != Type::PopupDailyBonus) return nullptr;
        View* view = Popup(Type::PopupDailyBonus);
        return view ? view->GetComponent<PopupDailyBonus>() : nullptr;
    }
    // Picks a card and waits for the large card with the collect button.
    void PickCard(PopupDailyBonus& bonus) {
        EXPECT_FALSE(Pressable("PopupDailyBonus/Panel/Close")) << "no way out before a card";
        Press("Cards/Card2/Picture");
        ASSERT_TRUE(RunFrames([] { return Pressable("PopupDailyBonus/Panel/Collect"); }, 5));
        EXPECT_TRUE(bonus.card->GetView()->ActiveInHierarchy());
        // The other cards no longer react.
        EXPECT_TRUE(bonus.cards[0]->block);
    }
    void Close() {
        Press("PopupDailyBonus/Panel/Close");
        ASSERT_TRUE(
            RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupDailyBonus); }, 5));
    }
    void Advance(std::int64_t seconds) {
        App::Instance().SetServerTime(App::Instance().serverTime() + seconds);
    }
};

TEST_F(DailyBonusTest, CollectedWithAVideoNextDayAndLostAfterTwoDays) {
    App& app = App::Instance();
    // The first bonus: counter 0, 50 coins, collected by watching the video.
    PopupDailyBonus* bonus = Check();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->prize, 50);
    EXPECT_EQ(bonus->cards[0]->label->GetText(), "+50");
    Shoot("PopupDailyBonus-cards");
    PickCard(*bonus);
    Shoot("PopupDailyBonus-prize");
    const int coins = app.user->coins;
    Press("PopupDailyBonus/Panel/Collect");
    ASSERT_TRUE(RunFrames([] { return Pressable("HouseAdvert/Card/Close"); }, 10));
    Press("HouseAdvert/Card/Close");
    EXPECT_TRUE(StoredBecomes("coins", coins + 50));
    ASSERT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupDailyBonus); }, 5))
        << "the popup closes by itself after collecting";

    // Within the day: nothing.
    Advance(kDay - 10);
    EXPECT_EQ(Check(), nullptr);

    // A day later: counter 1, 70 coins; closed without the video, it is lost.
    Advance(20);
    bonus = Check();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(app.user->counter_dayli_bunus, 1);
    EXPECT_EQ(bonus->prize, 70);
    PickCard(*bonus);
    Close();
    RunFor(0.2);
    EXPECT_EQ(app.user->coins, coins + 50) << "closed without collecting: nothing";
    EXPECT_EQ(Check(), nullptr) << "and no second chance that day";

    // The next day still counts as kept: counter 2, 70 coins.
    Advance(kDay + 5);
    bonus = Check();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(app.user->counter_dayli_bunus, 2);
    PickCard(*bonus);
    Close();

    // Two days away: the counter starts over at 50 coins.
    Advance(2 * kDay + 5);
    bonus = Check();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(app.user->counter_dayli_bunus, 0);
    EXPECT_EQ(bonus->prize, 50);
    EXPECT_TRUE(StoredBecomes("counterDailyBonus", 0));
}

TEST_F(DailyBonusTest, AdvertsRemovedCollectsAtOnceAndNoVideoShowsTheNotice) {
    App& app = App::Instance();
    AdsService::Main().Configure({{"fillRate", 0.0}, {"loadSeconds", 0}});
    PopupDailyBonus* bonus = Check();
    ASSERT_NE(bonus, nullptr);
    PickCard(*bonus);
    const int coins = app.user->coins;
    Press("PopupDailyBonus/Panel/Collect");
    ASSERT_TRUE(RunFrames([&] { return bonus->noAds->GetView()->ActiveSelf(); }, 5))
        << "no video: the notice";
    FrameLoop::Main().TickFrames(15);  // slid into place
    Shoot("PopupDailyBonus-noads");
    EXPECT_TRUE(RunFrames([] { return !PopupsManager::PopupShowed(Type::PopupPreloader); }, 2));
    RunFor(0.3);
    EXPECT_EQ(app.user->coins, coins);

    app.user->SetAdsRemoved();
    Press("PopupDailyBonus/Panel/Collect");
    EXPECT_TRUE(StoredBecomes("coins", coins + 50)) << "adverts removed: granted without a video";
}

// The collected coins set off from the card in the middle of the popup and
// land in the coins panel, not the other way round; the panel is the
// popup's own, drawn above its dim, and its number rises as they land.
TEST_F(DailyBonusTest, CollectedCoinsFlyFromTheCardIntoTheCoinsPanel) {
    App::Instance().user->SetAdsRemoved();
    const int before = App::Instance().user->coins;
    PopupDailyBonus* bonus = Check();
    ASSERT_NE(bonus, nullptr);
    PickCard(*bonus);
    ASSERT_NE(bonus->coinsPanel, nullptr);
    ASSERT_NE(bonus->coinsValue, nullptr);
    ASSERT_NE(bonus->coinsIcon, nullptr);
    EXPECT_TRUE(bonus->coinsPanel->ActiveInHierarchy());
    EXPECT_EQ(bonus->coinsPanel->Parent(), bonus->GetView()) << "above the popup's dim";
    EXPECT_EQ(bonus->coinsValue->GetText(), std::to_string(before));
    View* popup = bonus->GetView();
    const Vec3 panel = ScreenText::PositionIn(*bonus->coinsIcon, *popup);
    auto distance = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    ASSERT_GT(distance(panel, {0, 0, 0}), 150.0f) << "the panel sits away from the card";
    // Where each coin was last seen, and where it was first seen.
    std::map<View*, std::pair<Vec3, Vec3>> seen;
    auto look = [&] {
        for (size_t i = 0; i < popup->ChildCount(); ++i) {
            View* coin = popup->Child(i);
            if (coin->Name() != "FlyCoins") continue;
            const Vec3 at = coin->Rect().localPosition;
            auto [it, fresh] = seen.try_emplace(coin, at, at);
            if (!fresh) it->second.second = at;
        }
    };
    // The number shown each frame, with whether all the coins were still
    // in the air then (a coin goes when it lands).
    std::vector<std::pair<int, bool>> shown;
    Press("PopupDailyBonus/Panel/Collect");
    for (int frame = 0; frame < 100; ++frame) {
        look();
        int flying = 0;
        for (size_t i = 0; i < popup->ChildCount(); ++i)
            flying += popup->Child(i)->Name() == "FlyCoins";
        shown.emplace_back(std::stoi(bonus->coinsValue->GetText()), flying == FlyCoins::kCoins);
        FrameLoop::Main().Tick(ScriptRunner::kFrameSeconds);
    }
    ASSERT_FALSE(seen.empty()) << "no coin flew";
    for (size_t f = 0; f < shown.size(); ++f) {
        if (shown[f].second) {
            EXPECT_EQ(shown[f].first, before) << "counted before a coin landed";
        }
        if (f > 0) {
            EXPECT_GE(shown[f].first, shown[f - 1].first) << "the number fell";
        }
    }
    EXPECT_EQ(shown.back().first, before + 50);
    for (const auto& [coin, firstAndLast] : seen) {
        EXPECT_LT(distance(firstAndLast.first, {0, 0, 0}), 50.0f)
            << "a coin set off away from the card";
        EXPECT_LT(distance(firstAndLast.second, panel), 0.1f * distance(panel, {0, 0, 0}))
            << "a coin did not reach the coins panel";
    }
}

TEST(DailyBonusPrize, ByTheCounterModuloTen) {
    const struct {
        std::int64_t counter;
        int coins;
    } cases[] = {{0, 50}, {1, 70}, {3, 90}, {4, 100}, {9, 70}, {10, 50}, {13, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(PopupDailyBonus::PrizeFor(c.counter), c.coins) << c.counter;
}

}  // namespace
}  // namespace twinsight::testing
