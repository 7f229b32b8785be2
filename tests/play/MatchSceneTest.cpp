// Whole matches through the real scenes: the begin popup downloads the
// level archive and counts down, the play screen runs the match with its
// bots, the round popups eliminate, and the win or fail popup ends it; the
// profile and the statistics records are then read back from the cloud.
#include <fstream>

#include "MatchHarness.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/LevelDataFile.h"
#include "match/MatchStart.h"
#include "platform/engine/Button.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/PurchaseService.h"
#include "platform/services/Zip.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameScene.h"
#include "play/GameSide.h"
#include "store/PurchaseManager.h"
#include "support/Screenshots.h"
#include "ui/ActiveTags.h"
#include "ui/PopupError.h"
#include "ui/PopupsManager.h"

namespace twinsight::testing {
namespace {

class MatchSceneTest : public MatchHarness {
  protected:
    nlohmann::json Profile() {
        auto value = cloud->Read(cloud->Users().Child("users/" + cloud->UserId()));
        return value ? *value : nlohmann::json();
    }
    GameSide* Right() {
        View* view = ActiveTags::Find(GameSide::kRightTag);
        return view ? view->GetComponent<GameSide>() : nullptr;
    }
    bool WaitForPictures() {
        for (int i = 0; i < 300 && !(Right() && Right()->Ready()); ++i) Frame();
        return Right() && Right()->Ready();
    }
    BoosterView* HintButton() {
        for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
            auto* booster = view->GetComponent<BoosterView>();
            if (booster && booster->type == Boosters::Type::hint) return booster;
        }
        return nullptr;
    }
    int FoundInLevel() {
        const Level* level = App::Instance().GetMyGame()->GetCurrentLevel();
        return level ? level->GetPassedDifferencesCount() : -1;
    }
    // The topmost error popup, or null.
    static PopupError* ErrorPopup() {
        View* layer = PopupsManager::Layer();
        for (size_t i = layer ? layer->ChildCount() : 0; i-- > 0;)
            if (auto* popup = layer->Child(i)->GetComponent<PopupError>())
                if (!popup->removed) return popup;
        return nullptr;
    }
    // The level archive of a game on the device.
    static std::filesystem::path Archive(const Game& game) {
        return LevelDataFile::DataFolder() / LevelDataFile::Folder(game) /
               (game.version() + ".zip");
    }
    // Waits for the profile writes of the match end to land.
    void Settle() {
        for (int i = 0; i < 60; ++i) Frame();
        CloudFixture::RunFor(0.3);
    }
};

TEST_F(MatchSceneTest, TutorialGameIsWonAndStored) {
    const int livesBefore = App::Instance().user->lives;
    const int coinsBefore = App::Instance().user->coins;
    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(App::Instance().GetMyGame()->id, 0);
    EXPECT_EQ(App::Instance().gameOpponents.size(), 2u);
    PlayerSimulation player(PlayerSimulation::Policy::fast, 1);
    ASSERT_EQ(Play(player, 600), PlayerSimulation::Outcome::won);
    Settle();
    const nlohmann::json profile = Profile();
    EXPECT_EQ(profile["lives"], livesBefore) << "the life spent at the start came back";
    EXPECT_EQ(profile["coins"], coinsBefore) << "a match without boosters costs no coins";
    EXPECT_EQ(profile["last_lose_live_time"], App::Instance().user->last_lose_live_time);
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 1);
    EXPECT_TRUE(profile["progress"]["default"].contains("game_0")) << profile.dump();
    EXPECT_GE(StoredRecords("def_levels_result"), 1);
    EXPECT_GE(StoredRecords("def_levels"), 1);
}

TEST_F(MatchSceneTest, TutorialStepsDueTogetherShowOneAfterTheOther) {
    // A find in the first two seconds makes the opponent step due while the
    // welcome step is: both once opened at the same time.
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(WaitForPictures());
    DifferenceShape* zone = Right()->GetNotFindedDifference();
    ASSERT_NE(zone, nullptr);
    const Vec3 at = zone->GetView()->WorldPosition();
    ScriptedInput::TapWorld({at.x, at.y});
    const auto openSteps = [] {
        int open = 0;
        View* layer = PopupsManager::Layer();
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            open += layer->Child(i)->Name() == "PopupTutorialFirst" &&
                    !FrameLoop::Main().IsQueuedForDestroy(layer->Child(i));
        return open;
    };
    int most = 0;
    for (int i = 0; i < 5 * 30; ++i) {
        Frame();
        most = std::max(most, openSteps());
    }
    ASSERT_EQ(FoundInLevel(), 1);
    EXPECT_EQ(most, 1) << "one tutorial step at a time";
    // Closing the first brings the second.
    for (int step = 0; step < 2; ++step) {
        View* popup = PopupsManager::Layer()->Find("PopupTutorialFirst");
        ASSERT_NE(popup, nullptr) << "step " << step;
        ASSERT_TRUE(ScriptedInput::PressButton(popup->Path() + "/Card/Close") ||
                    ScriptedInput::PressButton(popup->Path() + "/Card/ClosePad"));
        for (int i = 0; i < 3 * 30; ++i) Frame();
    }
}

TEST_F(MatchSceneTest, SixQuickMissesOpenOnePenaltyDialog) {
    // The dialog comes half a second after the third miss; three more in
    // that half second asked for a second one.
    PassGamesBefore(1);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(WaitForPictures());
    for (int i = 0; i < 6; ++i) {
        App::Instance().eventsManager->TriggerEvent(EventsManager::MISS_DIFFERENCE);
        Frame();
    }
    int most = 0;
    for (int i = 0; i < 2 * 30; ++i) {
        Frame();
        int open = 0;
        View* layer = PopupsManager::Layer();
        for (size_t c = 0; layer && c < layer->ChildCount(); ++c)
            open += layer->Child(c)->Name() == "PopupMissDifference";
        most = std::max(most, open);
    }
    EXPECT_EQ(most, 1);
}

TEST_F(MatchSceneTest, FourOpponentGameIsWonRoundByRound) {
    PassGamesBefore(32);
    const int livesBefore = App::Instance().user->lives;
    ASSERT_TRUE(StartMatch());
    ASSERT_EQ(App::Instance().gameOpponents.size(), 5u);
    PlayerSimulation player(PlayerSimulation::Policy::fast, 7);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    EXPECT_EQ(App::Instance().gameOpponents.size(), 1) << "four eliminations";
    Settle();
    EXPECT_EQ(Profile()["lives"], livesBefore);
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 33);
    EXPECT_GE(StoredRecords("def_levels"), 4) << "one round record per round";
}

TEST_F(MatchSceneTest, IdlePlayerIsEliminatedAndLosesTheLife) {
    PassGamesBefore(1);
    const int livesBefore = App::Instance().user->lives;
    ASSERT_TRUE(StartMatch());
    PlayerSimulation player(PlayerSimulation::Policy::idle, 3);
    ASSERT_EQ(Play(player, 3600), PlayerSimulation::Outcome::lost);
    Settle();
    EXPECT_EQ(Profile()["lives"], livesBefore - 1);
    EXPECT_EQ(App::Instance().user->GetLastNotPassedDefaultGame(), 1);
    EXPECT_GE(StoredRecords("def_levels_result"), 1);
}

// Two hint presses in one moment aim at two different differences and pay
// twice; with nothing left to aim at, a press is free and does nothing.
TEST_F(MatchSceneTest, QuickHintPressesNeverPayTwiceForOneDifference) {
    PassGamesBefore(1);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(WaitForPictures());
    User& user = *App::Instance().user;
    user.boosters.hint = 5;
    const int coins = user.coins;
    const int differences = App::Instance().GetMyGame()->GetCurrentLevel()->dif;
    ASSERT_GE(differences, 3);
    BoosterView* hint = HintButton();
    ASSERT_NE(hint, nullptr);
    // Leave one difference for the second pair of presses.
    for (int n = 0; n < differences - 3; ++n) {
        hint->OnPress();
        for (int i = 0; i < 30; ++i) Frame();
    }
    const int stockBefore = user.boosters.hint;
    hint->OnPress();
    hint->OnPress();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(FoundInLevel(), differences - 1) << "two hints, two differences";
    EXPECT_EQ(user.boosters.hint, stockBefore - 2);
    hint->OnPress();
    hint->OnPress();
    EXPECT_EQ(user.boosters.hint, stockBefore - 3) << "the second press had nothing to aim at";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(user.coins, coins);
    EXPECT_EQ(App::Instance().GetMyGame()->statistics.booster_usage.hint, differences);
}

// Closing the game mid-match still reports the match and its round.
TEST_F(MatchSceneTest, QuittingMidMatchReportsTheMatch) {
    PassGamesBefore(1);
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(WaitForPictures());
    ASSERT_NE(GameScene::Current(), nullptr);
    const int games = StoredRecords("def_levels_result"), rounds = StoredRecords("def_levels");
    Log::Capture log;
    GameScene::Current()->OnApplicationQuit();
    EXPECT_TRUE(log.Contains("Application ending after "));
    EXPECT_TRUE(CloudFixture::RunUntil([&] {
        return StoredRecords("def_levels_result") == games + 1 &&
               StoredRecords("def_levels") == rounds + 1;
    }));
}

// A level whose picture is damaged ends the match before it costs a life:
// back on the map with the error popup.
TEST_F(MatchSceneTest, DamagedPictureShowsTheErrorOnTheMapAndKeepsTheLife) {
    PassGamesBefore(1);
    const int livesBefore = App::Instance().user->lives;
    MatchStart::StartGame();
    // Until the archive is on the device and the countdown runs.
    View* timer = nullptr;
    for (int i = 0; i < 3000 && !(timer && timer->ActiveSelf()); ++i) {
        Frame();
        CloudFixture::RunFor(0.005);
        View* layer = PopupsManager::Layer();
        timer = layer ? layer->FindDeep("Timer") : nullptr;
    }
    ASSERT_TRUE(timer && timer->ActiveSelf());
    const Game& game = *App::Instance().GetMyGame();
    const auto picture = LevelDataFile::FullPath(game, 0, 0).parent_path() / "2.jpg";
    ASSERT_TRUE(std::filesystem::exists(picture));
    std::ofstream(picture, std::ios::trunc) << "not a picture";
    bool sawGame = false;
    for (int i = 0; i < 30 * 20; ++i) {
        Frame();
        sawGame = sawGame || Scenes::Main().CurrentName() == "Game";
        if (sawGame && Scenes::Main().CurrentName() == "Main" &&
            PopupsManager::PopupShowed(PopupsManager::Type::PopupError))
            break;
    }
    EXPECT_TRUE(sawGame);
    EXPECT_EQ(Scenes::Main().CurrentName(), "Main");
    ASSERT_NE(ErrorPopup(), nullptr);
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::LevelNotLoaded);
    EXPECT_EQ(ErrorPopup()->messageLabel->GetText().rfind("This level could not be loaded: ", 0),
              0u);
    // Its files are fetched anew next time.
    EXPECT_FALSE(std::filesystem::exists(Archive(game)));
    EXPECT_FALSE(std::filesystem::exists(picture));
    Settle();
    EXPECT_EQ(App::Instance().user->lives, livesBefore);
    EXPECT_EQ(Profile()["lives"], livesBefore);
}

// A level archive on the device that cannot be unpacked is found before the
// match: the begin popup closes, the map tells that the
// level could not be loaded (not that the connection is gone), no life is
// spent, and the next start fetches the archive again and plays.
TEST_F(MatchSceneTest, ADamagedArchiveTellsTheLevelCouldNotBeLoadedAndIsFetchedAgain) {
    PassGamesBefore(1);
    const int livesBefore = App::Instance().user->lives;
    MatchStart::StartGame();
    ASSERT_NE(App::Instance().GetMyGame(), nullptr);
    const std::filesystem::path archive = Archive(*App::Instance().GetMyGame());
    // Cut short, as a broken earlier download leaves it.
    std::filesystem::create_directories(archive.parent_path());
    std::ofstream(archive, std::ios::binary) << "PK\x03\x04 cut short";
    for (int i = 0; i < 30 * 20 && !ErrorPopup(); ++i) {
        Frame();
        CloudFixture::RunFor(0.005);
    }
    ASSERT_NE(ErrorPopup(), nullptr);
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::LevelNotLoaded);
    EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupBeginLevel));
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_EQ(Scenes::Main().CurrentName(), "Main");
    for (const char* language : {"English", "German"}) {
        Prefs::Instance().SetString(Localization::kLanguagePreference, language);
        *App::Instance().localization = Localization();
        ErrorPopup()->Init({{"type", "LevelNotLoaded"}});
        for (int i = 0; i < 30; ++i) Frame();
        Screenshots::Take(std::string("LevelNotLoaded-") + language);
    }
    EXPECT_EQ(ErrorPopup()->messageLabel->GetText().rfind(
                  "Dieses Level konnte nicht geladen werden: ", 0),
              0u);
    Prefs::Instance().SetString(Localization::kLanguagePreference, "English");
    *App::Instance().localization = Localization();
    ASSERT_TRUE(ScriptedInput::PressButton(ErrorPopup()->buttonOk->GetView()->Path()));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(ErrorPopup(), nullptr);
    Settle();
    EXPECT_EQ(App::Instance().user->lives, livesBefore);

    ASSERT_TRUE(StartMatch()) << "fetched again, the match starts";
    EXPECT_TRUE(std::filesystem::exists(archive));
}

// The store's purchase record names the game only while the match scene
// runs; back on the map the last match's participants are still there, but
// a purchase there belongs to no game.
TEST_F(MatchSceneTest, PurchaseRecordNamesTheGameOnlyDuringTheMatch) {
    PassGamesBefore(1);
    PurchaseService::Product product;
    product.definitionId = "coins_200";
    PurchaseManager& store = *App::Instance().purchaseManager;
    EXPECT_EQ(store.BuildPurchaseRecord(product).game, -1) << "before any match";
    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(store.BuildPurchaseRecord(product).game, 1);
    PlayerSimulation player(PlayerSimulation::Policy::fast, 5);
    ASSERT_EQ(Play(player, 900), PlayerSimulation::Outcome::won);
    EXPECT_EQ(store.BuildPurchaseRecord(product).game, 1) << "the win popup is still the match";
    View* layer = PopupsManager::Layer();
    ASSERT_TRUE(ScriptedInput::PressButton(layer->FindDeep("Continue")->Path()));
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(Scenes::Main().CurrentName(), "Main");
    ASSERT_NE(App::Instance().GetMyGame(), nullptr) << "the participants outlive the match";
    EXPECT_EQ(store.BuildPurchaseRecord(product).game, -1);
}

}  // namespace
}  // namespace twinsight::testing
