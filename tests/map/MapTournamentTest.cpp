// The tournament on the map against the real cloud's tournament life: the
// widget follows the standings live, the popup shows places and prizes,
// and once the tournament has ended (the server clock moved past its end)
// its prizes are collected exactly once each, by the place the player
// finished in; a collection whose grant fails stays collectable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "MapFixture.h"
#include "map/PopupTournament.h"
#include "map/TournamentButton.h"
#include "map/TournamentOpponentCell.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "tournaments/TournamentManager.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapTournamentTest : public MapFixture {
  protected:
    DatabaseReference OwnEntry() {
        const std::string id = user().current_tournament;
        return cloud->Users().Child("current_leaderboards/range_" + TournamentManager::Bucket(id) +
                                    "/" + id + "/players/" + cloud->UserId());
    }
    TournamentButton* Widget() {
        return Scenes::Main().Root()->GetComponentInChildren<TournamentButton>();
    }
    // Opens the tournament popup and waits for its standings.
    PopupTournament* OpenPopup() {
        View* view = PopupsManager::ShowPopup(Type::PopupTournament);
        if (!view) return nullptr;
        auto* popup = view->GetComponent<PopupTournament>();
        Frames(1);
        if (!FramesUntil([&] { return popup->StandingsRead(); })) return nullptr;
        Frames(2);
        return popup;
    }
    // The rows the list's window cuts (partly inside it), by name.
    static std::string CutRows(TournamentButton& widget) {
        const auto box = [](const View& v) {
            const Affine m = v.LocalToCanvas();
            const Vec2 a = m.Apply(v.RectMin()), b = m.Apply(v.RectMax());
            return std::array<float, 2>{std::min(a.y, b.y), std::max(a.y, b.y)};
        };
        const auto window = box(*widget.scrollView->GetView());
        std::string cut;
        for (size_t i = 0; i < widget.contayner->ChildCount(); ++i) {
            const View& row = *widget.contayner->Child(i);
            if (!row.ActiveSelf()) continue;
            const auto r = box(row);
            const bool touches = r[1] > window[0] + 0.5f && r[0] < window[1] - 0.5f;
            const bool whole = r[0] >= window[0] - 0.5f && r[1] <= window[1] + 0.5f;
            if (touches && !whole) cut += row.Name() + " ";
        }
        return cut;
    }
    int Boosters(const char* kind) {
        const auto stored = Stored("boosters");
        return stored.is_object() && stored.contains(kind) ? stored[kind].get<int>() : 0;
    }
};

}  // namespace

TEST_F(MapTournamentTest, StandingsLiveThenTheEndedTournamentsPrizesAreCollectedOnce) {
    Start(nullptr, /*manualServerClock=*/true);
    TournamentManager().CheckTournaments();
    ASSERT_TRUE(FramesUntil([&] { return !user().current_tournament.empty(); }));
    ASSERT_TRUE(FramesUntil([&] {
        return cloud->Read(OwnEntry()).has_value() && cloud->Read(OwnEntry())->is_object();
    }));
    prefs().SetInt("first_tutorial", 1);
    ShowMap();

    // The widget: bots and the player, sorted, the player's row marked.
    TournamentButton* widget = Widget();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return widget->users.size() == 11; }));
    EXPECT_TRUE(widget->bg->ActiveSelf());
    EXPECT_GT(widget->endTournamentUnix, App::Instance().serverTime());
    int rows = 0;
    for (size_t i = 0; i < widget->contayner->ChildCount(); ++i)
        rows += widget->contayner->Child(i)->ActiveSelf();
    EXPECT_EQ(rows, 8) << "places 4 to 11 are rows";
    // At rest the list shows whole rows only, the player's among them.
    Frames(3);
    EXPECT_EQ(CutRows(*widget), "") << "rows cut by the list's window";

    // Live: the player's points move the player to the top of the podium.
    ASSERT_TRUE(cloud->Write(OwnEntry().Child("points"), 900000).Succeeded());
    ASSERT_TRUE(FramesUntil(
        [&] { return !widget->users.empty() && widget->users[0].uuid == cloud->UserId(); }));
    EXPECT_EQ(widget->player_1_stars->GetText(), "3000");

    // The popup: every participant, the player first, each place's prize.
    PopupTournament* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->users.size(), 11u);
    EXPECT_EQ(popup->placeValue->GetText(), "1");
    auto* first = popup->contayner->Child(0)->GetComponent<TournamentOpponentCell>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->prizeCoins->ActiveSelf());
    EXPECT_EQ(first->prizeCoinsValue->GetText(), "1000") << "place 1 shows the place_1 prize";
    auto* eleventh = popup->contayner->Child(10)->GetComponent<TournamentOpponentCell>();
    EXPECT_FALSE(eleventh->prizeCoins->ActiveSelf()) << "no prize configured for place 11";
    EXPECT_FALSE(popup->butttonCollect->GetView()->ActiveSelf()) << "nothing to collect yet";
    PopupsManager::RemovePopup(popup->GetView());
    Frames(2);

    // The tournament ends: the cloud settles it and writes the prizes.
    cloud->ServerClock()->Advance(86400 + 60);
    cloud->Server().RunMaintenance();
    // A new run of the game reads the profile with its prizes.
    Scenes::Main().Clear();
    FrameLoop::Main().Reset();
    App::ResetForTests();
    Utils::SetInternetChecker([] { return true; });
    LoadProfileAndCatalogues();
    ASSERT_EQ(user().tournament_prizes.size(), 4u) << "one entry per kind of the place_1 prize";
    ShowMap();
    EXPECT_EQ(Widget()->timer->GetText(), "00:00:00");

    const int coins = Stored("coins").get<int>();
    const int frozen = Boosters("frozen"), radar = Boosters("radar"), hint = Boosters("hint");
    // Each opening presents one prize; collecting grants it once.
    for (int round = 0; round < 4; ++round) {
        popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->firstPrize.has_value()) << "round " << round;
        EXPECT_TRUE(popup->butttonCollect->GetView()->ActiveSelf());
        EXPECT_EQ(popup->timerValue->GetText(), "00h : 00m : 00s");
        const std::string key = popup->firstPrize->key;
        ASSERT_TRUE(Press("ButtonCollect", popup->GetView()));
        popup->Collect();  // a second press finds nothing left to collect
        ASSERT_TRUE(FramesUntil([&] { return !Stored("tournament_prizes").contains(key); }));
        EXPECT_FALSE(user().ClaimUnderWay(User::TournamentPrizeClaim(key)));
        PopupsManager::RemovePopup(popup->GetView());
        Frames(2);
    }
    EXPECT_TRUE(FramesUntil([&] { return Stored("coins") == coins + 1000; })) << Stored("coins");
    EXPECT_TRUE(FramesUntil([&] { return Boosters("frozen") == frozen + 2; }));
    EXPECT_EQ(Boosters("radar"), radar + 2);
    EXPECT_EQ(Boosters("hint"), hint + 3);
    EXPECT_TRUE(user().tournament_prizes.empty());
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->firstPrize.has_value());
    EXPECT_FALSE(popup->butttonCollect->GetView()->ActiveSelf());
}

TEST_F(MapTournamentTest, APrizeWhoseGrantFailsStaysCollectable) {
    Start();
    // A waiting prize as the cloud writes it.
    ASSERT_TRUE(cloud
                    ->Write(cloud->Users().Child("users/" + cloud->UserId() +
                                                 "/tournament_prizes/-Nprize0000000000001"),
                            {{"prize", {{"coins", 300}}}, {"tournament", "30*old"}})
                    .Succeeded());
    Scenes::Main().Clear();
    FrameLoop::Main().Reset();
    App::ResetForTests();
    Utils::SetInternetChecker([] { return true; });
    LoadProfileAndCatalogues();
    prefs().SetInt("first_tutorial", 1);
    ShowMap();
    PopupTournament* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->firstPrize.has_value());
    EXPECT_EQ(popup->rewardValue->GetText(), "+300");

    cloud->Server().Stop();
    ASSERT_TRUE(Press("ButtonCollect", popup->GetView()));
    Seconds(1.0);
    twinsight::testing::CloudFixture::RunFor(0.5);
    Frames(2);
    // Not granted, so not taken off the profile; while the claim has had
    // no answer it is not offered again.
    ASSERT_EQ(user().tournament_prizes.size(), 1u);
    PopupsManager::RemovePopup(popup->GetView());
    Frames(2);
    // The next visit of the map offers it again.
    ShowMap();
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->firstPrize.has_value());
    EXPECT_EQ(popup->firstPrize->key, "-Nprize0000000000001");
}
