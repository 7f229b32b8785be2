// The map and its dialogs from the keyboard: Tab and the arrows move the
// focus ring over the map's buttons, Enter presses the ringed one, a dialog
// that opens takes the keys (the ring never stays drawn over it around a
// button of the map), Escape presses the dialog's way out.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "platform/engine/Input.h"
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
