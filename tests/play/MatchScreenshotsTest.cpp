// Pictures of the play screen and of every match popup at the three screen
// shapes, for review by eye (build/screenshots). The match is a real one:
// five participants, pictures from the studio's archives, a few finds and a
// miss on the pictures.
#include <cstdlib>

#include "MatchHarness.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "play/ActiveTags.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "support/Screenshots.h"

namespace twinsight::testing {
namespace {

class MatchScreenshotsTest : public MatchHarness {
  protected:
    // Each shape gets a second of frames first, so the play screen shows the
    // layout of that shape with its pictures turned over.
    void Shoot(const std::string& name, int settleFrames = 30) {
        static const std::pair<int, int> kSizes[] = {{1024, 768}, {1334, 750}, {1624, 750}};
        std::error_code ec;
        std::filesystem::create_directories(Screenshots::Folder(), ec);
        for (const auto& [w, h] : kSizes) {
            auto window = GameWindow::OpenOffscreen(w, h);
            ASSERT_TRUE(window);
            Screen::Main().Resize(w, h);
            for (int i = 0; i < settleFrames; ++i) Frame();
            Scenes::Main().FitToScreen();
            const auto file = Screenshots::Folder() /
                              (name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
            window->CaptureNextFrame(file.string());
            window->Render();
            EXPECT_TRUE(window->LastCaptureOk()) << file;
        }
        Screen::Main().Resize(1334, 750);
    }
    GameSide* Right() {
        View* view = ActiveTags::Find(GameSide::kRightTag);
        return view ? view->GetComponent<GameSide>() : nullptr;
    }
    void WaitForPictures() {
        for (int i = 0; i < 300 && !(Right() && Right()->Ready()); ++i) Frame();
    }
    View* Show(PopupsManager::Type type, const nlohmann::json& data = nullptr) {
        View* popup = PopupsManager::ShowPopup(type, data);
        for (int i = 0; i < 3; ++i) Frame();
        return popup;
    }
    void Close(View* popup) {
        PopupsManager::RemovePopup(popup);
        for (int i = 0; i < 3; ++i) Frame();
    }
};

TEST_F(MatchScreenshotsTest, PlayScreenAndMatchPopups) {
    if (std::getenv("TS_NO_SCREENSHOTS")) GTEST_SKIP();
    PassGamesBefore(32);
    MatchStart::StartGame();
    for (int i = 0;
         i < 30 * 60 && !PopupsManager::PopupShowed(PopupsManager::Type::PopupBeginLevel); ++i)
        Frame();
    // The begin popup with its avatars in, counting down.
    for (int i = 0; i < 3000; ++i) {
        Frame();
        CloudFixture::RunFor(0.005);
        View* layer = PopupsManager::Layer();
        View* timer = layer ? layer->FindDeep("Timer") : nullptr;
        if (timer && timer->ActiveSelf()) break;
    }
    Shoot("PopupBeginLevel", 0);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 30 * 30 && Scenes::Main().CurrentName() != "Game"; ++i) Frame();
        return Scenes::Main().CurrentName() == "Game";
    }());
    WaitForPictures();
    ASSERT_TRUE(Right() && Right()->Ready());
    // Two finds and a miss.
    for (int n = 0; n < 2; ++n) {
        DifferenceShape* zone = Right()->GetNotFindedDifference();
        ASSERT_NE(zone, nullptr);
        const Vec3 at = zone->GetView()->WorldPosition();
        ScriptedInput::TapWorld({at.x, at.y});
        for (int i = 0; i < 60; ++i) Frame();
    }
    Shoot("GameScene", 45);

    View* exitPopup = Show(PopupsManager::Type::PopupExitGame);
    Shoot("PopupExitGame", 0);
    Close(exitPopup);
    App::Instance().GetMyGame()->statistics.miss_difference_count = 3;
    View* miss = Show(PopupsManager::Type::PopupMissDifference);
    Shoot("PopupMissDifference", 0);
    Close(miss);
    View* final = Show(PopupsManager::Type::PopupMissDifferenceFinal);
    Shoot("PopupMissDifferenceFinal", 0);
    Close(final);
    App::Instance().GetMyGame()->statistics.miss_difference_count = 0;
    GameOpponent* me = App::Instance().FindOpponent(App::Instance().user->uuid);
    me->frozen = App::Instance().serverTime();
    View* frozen =
        Show(PopupsManager::Type::PopupFrozenMe,
             {{"owner", App::Instance().gameOpponents.front()->uuid}, {"target", me->uuid}});
    Shoot("PopupFrozenMe", 10);
    Close(frozen);
    me->frozen = 0;

    for (const char* step : {"TutWellcome", "TutOpponent", "TutBooster"}) {
        View* tutorial = Show(PopupsManager::Type::PopupTutorialFirst, {{"type", step}});
        Shoot(std::string("PopupTutorialFirst-") + step, 0);
        Close(tutorial);
    }
    View* explain = Show(PopupsManager::Type::PopupTutorialBoosters, {{"type", "radar"}});
    Shoot("PopupTutorialBoosters-radar", 0);
    Close(explain);
    explain = Show(PopupsManager::Type::PopupTutorialBoosters, {{"type", "frozen"}});
    Shoot("PopupTutorialBoosters-frozen", 0);
    Close(explain);
    View* picker = Show(PopupsManager::Type::PopupTutorialFrozen);
    Shoot("PopupTutorialFrozen", 0);
    Close(picker);
    View* radar = Show(PopupsManager::Type::PopupTutorialRadar);
    {
        const Vec3 at = Right()->GetView()->WorldPosition();
        ScriptedInput::TapWorld({at.x, at.y});
        for (int i = 0; i < 10; ++i) Frame();
    }
    Shoot("PopupTutorialRadar", 0);
    Close(radar);
    App::Instance().user->lives = 0;
    View* lives = Show(PopupsManager::Type::PopupTimePenality);
    Shoot("PopupTimePenality", 0);
    Close(lives);
    App::Instance().user->lives = 4;

    // Play on to the first round's end and the match's end.
    PlayerSimulation player(PlayerSimulation::Policy::fast, 11);
    for (int i = 0; i < 30 * 600 && !PopupsManager::PopupShowed(PopupsManager::Type::PopupEndLevel);
         ++i) {
        player.Step(kFrame);
        Frame();
    }
    for (int i = 0; i < 45; ++i) Frame();
    Shoot("PopupEndLevel", 0);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    for (int i = 0; i < 60; ++i) Frame();
    Shoot("PopupWinGame", 0);
    PopupsManager::RemovePopup(PopupsManager::Type::PopupWinGame);
    Frame();
    Show(PopupsManager::Type::PopupFailGame);
    Shoot("PopupFailGame", 0);
}

}  // namespace
}  // namespace twinsight::testing
