// Pictures of the play screen and of every match popup at the three screen
// shapes, for review by eye (build/screenshots). The match is a real one:
// five participants, pictures from the studio's archives, a few finds and a
// miss on the pictures.
#include <cstdlib>
#include <functional>
#include <memory>

#include "MatchHarness.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "platform/services/Settings.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "support/Screenshots.h"
#include "ui/ActiveTags.h"

namespace twinsight::testing {
namespace {

class MatchScreenshotsTest : public MatchHarness {
  protected:
    static constexpr std::pair<int, int> kSizes[] = {{1024, 768}, {1334, 750}, {1624, 750}};

    // Each shape gets a second of frames first, so the play screen shows the
    // layout of that shape with its pictures turned over.
    void Shoot(const std::string& name, int settleFrames = 30) {
        for (const auto& [w, h] : kSizes) {
            auto window = Resized(w, h);
            ASSERT_TRUE(window);
            for (int i = 0; i < settleFrames; ++i) Frame();
            Capture(*window, name);
        }
        Screen::Main().Resize(1334, 750);
    }
    // A popup that can be opened again is opened afresh at each shape, over
    // a play screen already laid out for it, the way a player sees it.
    void ShootPopup(const std::string& name, const std::function<View*()>& open) {
        for (const auto& [w, h] : kSizes) {
            auto window = Resized(w, h);
            ASSERT_TRUE(window);
            for (int i = 0; i < 45; ++i) Frame();
            View* popup = open();
            Capture(*window, name);
            if (popup) Close(popup);
        }
        Screen::Main().Resize(1334, 750);
    }
    std::unique_ptr<GameWindow> Resized(int w, int h) {
        std::error_code ec;
        std::filesystem::create_directories(Screenshots::Folder(), ec);
        auto window = GameWindow::OpenOffscreen(w, h);
        Screen::Main().Resize(w, h);
        return window;
    }
    void Capture(GameWindow& window, const std::string& name) {
        Scenes::Main().FitToScreen();
        const auto file =
            Screenshots::Folder() / (name + "-" + std::to_string(Screen::Main().Width()) + "x" +
                                     std::to_string(Screen::Main().Height()) + ".png");
        window.CaptureNextFrame(file.string());
        window.Render();
        EXPECT_TRUE(window.LastCaptureOk()) << file;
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
    // The bots wait while the pictures are taken, so that no freeze or
    // round end comes in between.
    MatchFlow::PauseBots(true);
    Shoot("GameScene", 45);
    // An opponent answering with an emoji, caught in flight.
    const nlohmann::json chat = Settings::Instance().Get("opponentEmojis");
    Settings::Instance().Merge({{"opponentEmojis", {{"react", 1.0}}}});
    for (const auto& [w, h] : kSizes) {
        auto window = Resized(w, h);
        ASSERT_TRUE(window);
        for (int i = 0; i < 200; ++i) Frame();  // past the chat's quiet spell
        App::Instance().eventsManager->TriggerEvent(EventsManager::SHOW_EMOJI);
        for (int i = 0; i < 24; ++i) Frame();
        Capture(*window, "GameScene-opponentEmoji");
    }
    Settings::Instance().Merge({{"opponentEmojis", chat}});

    using Type = PopupsManager::Type;
    ShootPopup("PopupExitGame", [&] { return Show(Type::PopupExitGame); });
    Game& mine = *App::Instance().GetMyGame();
    ShootPopup("PopupMissDifference", [&] {
        mine.statistics.miss_difference_count = 3;
        return Show(Type::PopupMissDifference);
    });
    ShootPopup("PopupMissDifferenceFinal", [&] { return Show(Type::PopupMissDifferenceFinal); });
    mine.statistics.miss_difference_count = 0;
    GameOpponent* me = App::Instance().FindOpponent(App::Instance().user->uuid);
    ShootPopup("PopupFrozenMe", [&] {
        me->frozen = App::Instance().serverTime();
        View* frozen =
            Show(Type::PopupFrozenMe,
                 {{"owner", App::Instance().gameOpponents.front()->uuid}, {"target", me->uuid}});
        for (int i = 0; i < 10; ++i) Frame();
        return frozen;
    });
    me->frozen = 0;

    for (const char* step : {"TutWellcome", "TutOpponent", "TutBooster"}) {
        ShootPopup(std::string("PopupTutorialFirst-") + step, [&] {
            return Show(Type::PopupTutorialFirst, {{"type", step}});
        });
    }
    for (const char* booster : {"radar", "frozen"}) {
        ShootPopup(std::string("PopupTutorialBoosters-") + booster, [&] {
            return Show(Type::PopupTutorialBoosters, {{"type", booster}});
        });
    }
    ShootPopup("PopupTutorialFrozen", [&] { return Show(Type::PopupTutorialFrozen); });
    App::Instance().user->boosters.radar = 5;  // one spent at each shape
    ShootPopup("PopupTutorialRadar-aim", [&] { return Show(Type::PopupTutorialRadar); });
    ShootPopup("PopupTutorialRadar", [&] {
        View* radar = Show(Type::PopupTutorialRadar);
        const Vec3 at = Right()->GetView()->WorldPosition();
        ScriptedInput::TapWorld({at.x, at.y});
        for (int i = 0; i < 20; ++i) Frame();
        return radar;
    });
    ShootPopup("PopupTimePenality", [&] {
        App::Instance().user->lives = 0;
        return Show(Type::PopupTimePenality);
    });
    App::Instance().user->lives = 4;
    MatchFlow::PauseBots(false);

    // Play on to the first round's end and the match's end.
    PlayerSimulation player(PlayerSimulation::Policy::fast, 11);
    for (int i = 0; i < 30 * 600 && !PopupsManager::PopupShowed(PopupsManager::Type::PopupEndLevel);
         ++i) {
        player.Step(kFrame);
        Frame();
    }
    for (int i = 0; i < 45; ++i) Frame();
    Shoot("PopupEndLevel", 4);
    // The last card has fallen and the next round counts down.
    for (int i = 0; i < 30 * 10; ++i) {
        Frame();
        View* layer = PopupsManager::Layer();
        View* timer = layer ? layer->FindDeep("Timer") : nullptr;
        if (timer && timer->ActiveInHierarchy()) break;
    }
    Shoot("PopupEndLevel-countdown", 4);
    ASSERT_EQ(Play(player, 1800), PlayerSimulation::Outcome::won);
    for (int i = 0; i < 60; ++i) Frame();
    Shoot("PopupWinGame", 4);
    PopupsManager::RemovePopup(PopupsManager::Type::PopupWinGame);
    Frame();
    Show(PopupsManager::Type::PopupFailGame);
    Shoot("PopupFailGame", 4);
}

}  // namespace
}  // namespace twinsight::testing
