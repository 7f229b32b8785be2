// Every screen of the map drawn off-screen at 4:3, 16:9 and 19.5:9: the map
// on each island and past the last one, the island browser, the chest
// popups and the tournament popup. A screen that names a sprite the
// studio does not make fails. With TS_MAP_SHOTS=<folder> the pictures are
// kept there for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "MapFixture.h"
#include "core/EventsManager.h"
#include "map/MainScene.h"
#include "map/PopupIslands.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/render/GameWindow.h"
#include "profile/GameProgress.h"
#include "tournaments/TournamentManager.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1024, 768}, {1334, 750}, {1624, 750}};

class MapScreensTest : public MapFixture {
  protected:
    // Passes games 0 ... next - 1.
    void SetNextGame(int next) {
        User& u = user();
        u.default_progress.games.clear();
        for (int g = 0; g < next; ++g)
            u.default_progress.games.emplace_back(g, 1767225600, 900, 3.0, u.current_tournament);
        prefs().SetInt("first_tutorial", 1);
        prefs().SetString("openIsland", "false");
    }
    // Draws the current scene at every size, `name` + "_" + size.
    void Shoot(const std::string& name, const std::function<void()>& arrange = nullptr) {
        for (const Size& size : kSizes) {
            auto window = GameWindow::OpenOffscreen(size.w, size.h);
            ASSERT_NE(window, nullptr);
            Frames(1);
            if (arrange) arrange();
            Seconds(0.6);
            window->Render();
            const char* folder = std::getenv("TS_MAP_SHOTS");
            if (folder && *folder) {
                std::filesystem::create_directories(folder);
                const std::string file = std::string(folder) + "/" + name + "_" +
                                         std::to_string(size.w) + "x" + std::to_string(size.h) +
                                         ".png";
                EXPECT_TRUE(window->SaveScreenshot(file)) << file;
            }
        }
        EXPECT_EQ(LinesWith("Sprite not found"), 0) << name;
        EXPECT_EQ(LinesWith("Template "), 0) << name << ": a template did not build cleanly";
    }
};

}  // namespace

TEST_F(MapScreensTest, EveryMapScreenDrawsWithTheStudiosArt) {
    Start();
    TournamentManager().CheckTournaments();
    ASSERT_TRUE(FramesUntil([&] { return !user().current_tournament.empty(); }));
    Seconds(0.5);
    for (int island = 0; island <= 6; ++island) {
        SetNextGame(island * 10 + 3);
        ShowMap();
        // No popup check gets in the way of the picture.
        Shoot("map_island_" + std::to_string(island));
    }
    // Both chests waiting: shown once the map's own check has passed.
    SetNextGame(13);
    ShowMap();
    Seconds(1.2);
    user().star_chest = 27;
    user().island_chest_prize.SetIslandChestPrize("0-4", false);
    App::Instance().eventsManager->TriggerEvent(EventsManager::ON_UPDATE_STAR_CHEST);
    App::Instance().eventsManager->TriggerEvent(EventsManager::ON_UPDATE_ISLAND_CHEST);
    Shoot("map_chests_full");
    user().island_chest_prize.prizes.clear();
    // The popups below are shot without a chest prize getting in front.
    user().star_chest = 5;
    const std::pair<Type, const char*> popups[] = {
        {Type::PopupStarChest, "popup_star_chest"},
        {Type::PopupIslandChest, "popup_island_chest"},
        {Type::PopupStarChestPrize, "popup_star_chest_prize"},
        {Type::PopupIslandChestPrize, "popup_island_chest_prize"},
        {Type::PopupIslands, "popup_islands"},
        {Type::PopupIslandUnlock, "popup_island_unlock"},
        {Type::PopupTournament, "popup_tournament"},
    };
    for (auto [type, name] : popups) {
        ShowMap();
        ASSERT_NE(PopupsManager::ShowPopup(type), nullptr) << name;
        Shoot(name);
    }
    ShowMap();
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupStarChestPrize), nullptr);
    Shoot("popup_star_chest_prize_open", [&] {
        if (View* p = Popup(Type::PopupStarChestPrize)) Press("OpenButton", p);
    });
    ShowMap();
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupIslands), nullptr);
    Shoot("popup_islands_locked", [&] {
        View* p = Popup(Type::PopupIslands);
        auto* browser = p ? p->GetComponent<PopupIslands>() : nullptr;
        if (browser && browser->scroll) browser->scroll->MoveToPage(3);
    });
}

namespace {

struct CanvasBox {
    Vec2 min, max;
    bool Overlaps(const CanvasBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};
// The view's rectangle in canvas space (the map's views are not rotated).
CanvasBox BoxOf(const View& view) {
    const Affine toCanvas = view.LocalToCanvas();
    const Vec2 a = toCanvas.Apply(view.RectMin()), b = toCanvas.Apply(view.RectMax());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

// On a 4:3 screen the canvas is narrow enough that the coins panel reaches
// the middle: there the island's name plate must sit clear of the top bar.
TEST_F(MapScreensTest, IslandNamePlateStaysClearOfTheTopBarOnTablets) {
    Start();
    SetNextGame(3);
    auto window = GameWindow::OpenOffscreen(1024, 768);
    ASSERT_NE(window, nullptr);
    ShowMap();
    Frames(2);
    View* root = Scenes::Main().Root();
    View* plate = root ? root->FindDeep("NamePlate") : nullptr;
    View* topBar = root ? root->FindDeep("TopBar") : nullptr;
    ASSERT_TRUE(plate && topBar);
    const CanvasBox plateBox = BoxOf(*plate);
    for (size_t i = 0; i < topBar->ChildCount(); ++i) {
        const View& panel = *topBar->Child(i);
        EXPECT_FALSE(plateBox.Overlaps(BoxOf(panel))) << panel.Name();
    }
}
