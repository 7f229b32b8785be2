// The map and its dialogs from the keyboard: Tab and the arrows move the
// focus ring over the map's buttons, Enter presses the ringed one, a dialog
// that opens takes the keys (the ring never stays drawn over it around a
// button of the map), Escape presses the dialog's way out.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "platform/engine/Input.h"
#include "platform/services/UrlOpener.h"
#include "ui/KeyboardFocus.h"

using namespace twinsight;
using twinsight::testing::MapFixture;
using Type = PopupsManager::Type;

namespace {

class MapKeyboardTest : public MapFixture {
  protected:
    void Key(const char* name) {
        Input::Main().QueueKey(name);
        Frames(1);
    }
    static KeyboardFocus* Keys() {
        return Scenes::Main().Root()->GetComponentInChildren<KeyboardFocus>();
    }
    static View* Ring() { return Scenes::Main().Root()->FindDeep("FocusRing"); }
    static bool RingOn(const View* button) {
        const View* ring = Ring();
        if (!ring || !ring->ActiveInHierarchy() || !button) return false;
        return std::abs(ring->WorldPosition().x - button->WorldPosition().x) < 1e-3 &&
               std::abs(ring->WorldPosition().y - button->WorldPosition().y) < 1e-3;
    }
    // Tabs until the ring stands on a button named `name`.
    Button* TabTo(const std::string& name) {
        for (int i = 0; i < 30; ++i) {
            Key("Tab");
            Button* focused = Keys()->Focused();
            if (focused && focused->GetView()->Name() == name) return focused;
        }
        return nullptr;
    }
};

TEST_F(MapKeyboardTest, TheMapAndItsDialogsTakeTheKeys) {
    Start();
    prefs().SetInt("first_tutorial", 1);
    ShowMap();
    Seconds(1.0);
    for (int type = 0; type < PopupsManager::kTypeCount; ++type)
        PopupsManager::RemovePopup(static_cast<Type>(type));
    Frames(2);
    ASSERT_FALSE(PopupsManager::AnyPopupShowed());
    ASSERT_NE(Keys(), nullptr);

    // Escape on the map itself has nothing to close.
    Key("Escape");
    EXPECT_FALSE(PopupsManager::AnyPopupShowed());
    Button* settings = TabTo("SettingsButton");
    ASSERT_NE(settings, nullptr) << "the ring reaches the map's settings button";
    EXPECT_TRUE(RingOn(settings->GetView()));
    Key("Left");
    Key("Right");
    EXPECT_EQ(Keys()->Focused(), settings);
    Key("Return");
    Frames(2);
    View* popup = Popup(Type::PopupSettings);
    ASSERT_NE(popup, nullptr) << "Enter pressed the ringed button";
    // The dialog owns the keys now: the ring left the map's button.
    EXPECT_EQ(Keys()->Focused(), nullptr);
    EXPECT_FALSE(Ring()->ActiveInHierarchy());
    Key("Tab");
    ASSERT_NE(Keys()->Focused(), nullptr);
    EXPECT_TRUE(Keys()->Focused()->GetView()->IsInside(popup));
    EXPECT_TRUE(RingOn(Keys()->Focused()->GetView()));
    Key("Escape");
    Frames(2);
    EXPECT_EQ(Popup(Type::PopupSettings), nullptr) << "Escape pressed its close button";
    EXPECT_EQ(Keys()->Focused(), nullptr);

    // A dialog that opens by itself over the ringed button takes the ring
    // away as well.
    ASSERT_NE(TabTo("SettingsButton"), nullptr);
    ASSERT_TRUE(Ring()->ActiveInHierarchy());
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupIslands), nullptr);
    Frames(2);
    EXPECT_FALSE(Ring()->ActiveInHierarchy());
    Key("Escape");
    Frames(2);
    EXPECT_EQ(Popup(Type::PopupIslands), nullptr);
}

}  // namespace

// Every dialog the map opens closes on Escape the way its own way out does:
// its close button, or, in a dialog whose only button is the way on (an
// error's OK, a prize to take, a chest to open), that button: no
// connection's OK starts the loading over. The daily
// bonus shows its close once a card is picked. The forced update is the
// one that stays: its only button opens the store page, which Escape does
// not do; the game cannot go on.
TEST_F(MapKeyboardTest, EscapeClosesEveryMapDialog) {
    Start();
    prefs().SetInt("first_tutorial", 1);
    ShowMap();
    Seconds(1.0);
    std::vector<std::string> opened;
    UrlOpener::SetHandler([&opened](const std::string& url) { opened.push_back(url); });
    struct Case {
        Type type;
        nlohmann::json data;
        bool stays = false;
        const char* scene = "Main";
    };
    const std::vector<Case> cases = {
        {Type::PopupStarChest, nullptr},
        {Type::PopupStarChestPrize, nullptr},
        {Type::PopupIslandChest, nullptr},
        {Type::PopupIslandChestPrize, nullptr},
        {Type::PopupSettings, nullptr},
        {Type::PopupSettingsEdit, nullptr},
        {Type::PopupFacebookPrize, nullptr},
        {Type::PopupError, {{"type", "CredentialAlreadyInUse"}}},
        {Type::PopupError, {{"type", "LevelNotLoaded"}}},
        {Type::PopupError, {{"type", "ForceUpdate"}}, true},
        {Type::PopupEditName, nullptr},
        {Type::PopupShop, nullptr},
        {Type::PopupIslands, nullptr},
        {Type::PopupIslandUnlock, nullptr},
        {Type::PopupDailyBonus, nullptr},
        {Type::PopupSpin, nullptr},
        {Type::PopupUniqueOffer, nullptr},
        {Type::PopupRateUs, nullptr},
        {Type::PopupDailyEvent, nullptr},
        {Type::PopupAdsOffer, nullptr},
        {Type::PopupTournament, nullptr},
        {Type::PopupBoosterAdv, nullptr},
        {Type::PopupBoosterAdvPrize, nullptr},
        {Type::PopupError, {{"type", "NoInternet"}}, false, "Preloader"},
    };
    for (const Case& c : cases) {
        const std::string name = PopupsManager::Name(c.type) + " " + c.data.dump();
        for (int type = 0; type < PopupsManager::kTypeCount; ++type)
            PopupsManager::RemovePopup(static_cast<Type>(type));
        Seconds(0.5);
        ASSERT_FALSE(PopupsManager::AnyPopupShowed()) << "before " << name;
        if (!PopupsManager::ShowPopup(c.type, c.data)) {
            ADD_FAILURE() << name << " did not open";
            continue;
        }
        Seconds(1.0);
        if (c.type == Type::PopupDailyBonus) {
            ASSERT_TRUE(Press("Picture", Popup(c.type)));
            Seconds(3.0);
        }
        // A chest opens at the first press and pays at the second.
        for (int press = 0; press < 3 && PopupsManager::PopupShowed(c.type); ++press) {
            Key("Escape");
            Seconds(3.0);
        }
        if (Scenes::Main().CurrentName() != c.scene) {
            ADD_FAILURE() << name << ": Escape led to " << Scenes::Main().CurrentName();
            continue;
        }
        if (c.scene == std::string("Main")) {
            EXPECT_EQ(PopupsManager::PopupShowed(c.type), c.stays)
                << name << (c.stays ? " closed" : " stays up") << " after Escape";
        }
    }
    EXPECT_TRUE(opened.empty()) << "Escape opened " << opened.front();
    UrlOpener::SetHandler(nullptr);
}
