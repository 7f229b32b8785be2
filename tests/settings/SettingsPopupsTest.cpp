/*
 * Drives the settings popup, the profile editor, the name prompt and the rating request through
 * their real buttons and text fields. The tests then check labels, sprites, the profile, the
 * preferences and the links that were asked for. Popups are opened through PopupsManager, and the
 * frame loop moves only when a test ticks it, so a result that needs a frame or a cloud answer is
 * read after an explicit wait. The application, scene, screen, preferences and handlers are
 * process-wide singletons, which is why the fixture resets or replaces them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Config.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "core/Subscription.h"
#include "core/Utils.h"
#include "map/PopupRateUs.h"
#include "platform/cloud/Auth.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Prefs.h"
#include "platform/services/UrlOpener.h"
#include "profile/User.h"
#include "settings/PopupEditName.h"
#include "settings/PopupSettings.h"
#include "settings/PopupSettingsButton.h"
#include "settings/PopupSettingsEdit.h"
#include "support/CloudFixture.h"
#include "support/Screenshots.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

using Type = PopupsManager::Type;

// A signed-in player with a loaded profile on a real cloud, the map scene
// with its popup layer, links caught instead of opened.
class SettingsPopupsTest : public ::testing::Test {
  protected:
    // The application is reset and pointed at its temporary folders first, then the cloud comes
    // up, then the profile is fetched, and the map scene loads last, so the scene is built with a
    // profile already in place. A failed ASSERT stops the set-up at that step, and the test body
    // is then not run.
    void SetUp() override {
        App::ResetForTests();
        AppPaths::SetRoot(root.path());
        AnalyticsSink::SetFolder(root.path() / "logs");
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
        testing::CloudFixture::Options options;
        options.installDefaults = true;
        options.contentDir = TS_CONTENT_DIR;
        cloud = std::make_unique<testing::CloudFixture>(options);
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
        // Connectivity is fixed to true, so the outcome does not depend on what the real check
        // would report.
        Utils::SetInternetChecker([] { return true; });
        // The handler holds this fixture's pointer, so TearDown has to replace it before the
        // fixture is destroyed.
        UrlOpener::SetHandler([this](const std::string& url) { opened.push_back(url); });
        // Empty means no answer yet, while false means the fetch answered with a failure. The two
        // are asserted separately, so a timeout and a refused load fail on different lines.
        std::optional<bool> loaded;
        App::Instance().user->fech(cloud->UserId(), [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(testing::CloudFixture::RunUntil([&] { return loaded.has_value(); }));
        ASSERT_TRUE(*loaded);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
    }
    // The application goes before the cloud it was using, and the handlers go before the fixture
    // members they refer to. The log folder and application root are cleared at the end, while the
    // temporary directory still exists.
    void TearDown() override {
        FrameLoop::Main().Reset();
        App::ResetForTests();
        Utils::SetInternetChecker(nullptr);
        UrlOpener::SetHandler(nullptr);
        cloud.reset();
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
    }
    // Returns null if the popup could not be shown or if its own view carries no T. The three
    // frames give the popup time to start before a test reads it. The pointer is borrowed from the
    // view, so it must be fetched again after the popup is removed.
    template <class T>
    T* Show(Type type) {
        View* view = PopupsManager::ShowPopup(type);
        if (!view) return nullptr;
        Frames(3);
        return view->GetComponent<T>();
    }
    // Each round ticks one sixtieth of a second and then lets the cloud side run for 2 ms.
    // Frames(30) is therefore half a second of frame time but asks for only 0.06 s of cloud
    // running, so waits for a stored result use RunUntil instead.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            FrameLoop::Main().Tick(1.0 / 60.0);
            testing::CloudFixture::RunFor(0.002);
        }
    }
    // The path is relative to the given root. Null stands both for a missing view and for a view
    // without a Button.
    static Button* ButtonAt(View* root, const std::string& path) {
        View* v = root->Find(path);
        return v ? v->GetComponent<Button>() : nullptr;
    }
    // Looked up through the application on each call, so no profile pointer is kept across a
    // reset.
    User& user() { return *App::Instance().user; }

    // Declared first and so destroyed last: the directory outlives the other members.
    testing::TempDir root;
    std::unique_ptr<testing::CloudFixture> cloud;
    // Filled in the order of the calls. GoogleTest builds a new fixture for each test, so it
    // starts empty.
    std::vector<std::string> opened;
};

// One long pass through the popup: record, tabs, switches, links, language, closing, editor and
// sign-out. Later steps build on the state left by earlier ones, so their order matters.
TEST_F(SettingsPopupsTest, SettingsShowTheRecordAndTheButtonsAct) {
    // The total won is the sum of the counts, 2 + 1 = 3. The place_2 win appears in
    // tournamentsPlace4Value, and tournamentsPlace3Value stays at 0.
    user().tournament_statistics.win = {{"place_0", 2}, {"place_2", 1}};
    // The lost value is expected to be 2, which is the number of entries and not the sum 1 + 2 =
    // 3.
    user().tournament_statistics.fail = {{"t1", 1}, {"t2", 2}};
    user().star_chest_opened = 4;
    auto* popup = Show<PopupSettings>(Type::PopupSettings);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->tournamentsWonValue->GetText(), "3");
    EXPECT_EQ(popup->tournamentsPlace1Value->GetText(), "2");
    EXPECT_EQ(popup->tournamentsPlace3Value->GetText(), "0");
    EXPECT_EQ(popup->tournamentsPlace4Value->GetText(), "1");
    EXPECT_EQ(popup->tournamentsLostValue->GetText(), "2");
    EXPECT_EQ(popup->starChestValue->GetText(), "4");
    EXPECT_EQ(popup->EventsValue->GetText(), "0");
    EXPECT_EQ(popup->userUuidLabel->GetText(), "ID: " + cloud->UserId() + "     v1.0.0");
    EXPECT_EQ(popup->userLevelLabel->GetText(), "Level 0");
    EXPECT_EQ(popup->userNameLabel->GetText(), user().name);
    EXPECT_TRUE(popup->profileView->ActiveSelf());
    EXPECT_FALSE(popup->settingsView->ActiveSelf());
    // header1 marks the chosen tab and header2 the other one, so this same image changes when the
    // settings tab is pressed below.
    EXPECT_EQ(popup->tabProfile->GetComponent<Image>()->sprite,
              "Images/Popups/PopupSettings/header1@2x");
    EXPECT_EQ(testing::Screenshots::Take("PopupSettings-Profile").size(), 3u);

    ASSERT_TRUE(popup->tabSettings->GetComponent<Button>()->Click());
    EXPECT_FALSE(popup->profileView->ActiveSelf());
    EXPECT_TRUE(popup->settingsView->ActiveSelf());
    EXPECT_EQ(popup->tabProfile->GetComponent<Image>()->sprite,
              "Images/Popups/PopupSettings/header2@2x");
    Frames(2);
    EXPECT_EQ(testing::Screenshots::Take("PopupSettings-Settings").size(), 3u);

    // Music and sound switch the profile and their icons.
    View* view = popup->GetView();
    auto* music =
        view->Find("Panel/SettingsView/Options/MusicButton")->GetComponent<PopupSettingsButton>();
    EXPECT_EQ(music->nameLabel->GetText(), "Music");
    // The starting state of music is read, not assumed, and the expected icon follows from it: if
    // music was on, the press must leave musicOff. The sound check below does assume that sound
    // starts switched on.
    const bool before = user().music;
    ButtonAt(view, "Panel/SettingsView/Options/MusicButton")->Click();
    EXPECT_EQ(user().music, !before);
    EXPECT_EQ(music->icon->sprite, before ? "Images/Popups/PopupSettings/musicOff@2x"
                                          : "Images/Popups/PopupSettings/music@2x");
    ButtonAt(view, "Panel/SettingsView/Options/SoundButton")->Click();
    EXPECT_FALSE(user().sound);
    // Links: support mail with the player's id, privacy, terms; notifications nothing.
    ButtonAt(view, "Panel/SettingsView/Options/SupportButton")->Click();
    ButtonAt(view, "Panel/SettingsView/Options/PrivacyButton")->Click();
    ButtonAt(view, "Panel/SettingsView/Options/TermsButton")->Click();
    ButtonAt(view, "Panel/SettingsView/Options/NotificationButton")->Click();
    // The whole list is compared, so an extra link from the notification button or a changed order
    // would fail here.
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "mailto:support@twinsight.example?subject=User:" + cloud->UserId() + "&body=",
                  "https://twinsight.example/privacy", "https://twinsight.example/terms"}));

    // The language: German, kept as the preference, English again; each
    // time everything shown takes the new language in place: the popup
    // stays open on its tab and the map behind is the same map.
    const auto mapText = [](const std::string& words) {
        // Finds the first text with these words outside the popup layer, because a popup may show
        // the same words as the map. The cast on the last return gives both returns the type
        // Text*, which the lambda's deduced return type requires.
        std::vector<Text*> texts;
        Scenes::Main().Root()->GetComponentsInChildren<Text>(texts);
        for (Text* t : texts)
            if (t->GetText() == words && !t->GetView()->IsInside(PopupsManager::Layer())) return t;
        return static_cast<Text*>(nullptr);
    };
    // The pointer is kept across the language changes. Comparing it later shows that the same
    // object was relabelled; a rebuilt map would hold a different one.
    Text* chestTitle = mapText("Star chest");
    ASSERT_NE(chestTitle, nullptr);
    ButtonAt(view, "Panel/SettingsView/Account/LanguageButton")->Click();
    EXPECT_EQ(App::Instance().localization->language, "German");
    EXPECT_EQ(Prefs::Instance().GetString(Localization::kLanguagePreference), "German");
    Frames(3);
    ASSERT_TRUE(PopupsManager::PopupShowed(Type::PopupSettings));
    EXPECT_FALSE(Scenes::Main().HasPendingLoad());
    EXPECT_EQ(popup->tabSettingsLabel->GetText(), "Einstellungen");
    EXPECT_EQ(chestTitle, mapText("Sternentruhe")) << "the map's own text, relabelled";
    EXPECT_EQ(testing::Screenshots::Take("PopupSettings-German").size(), 3u);
    ButtonAt(view, "Panel/SettingsView/Account/LanguageButton")->Click();
    EXPECT_EQ(App::Instance().localization->language, "English");
    Frames(3);
    ASSERT_TRUE(PopupsManager::PopupShowed(Type::PopupSettings));
    EXPECT_EQ(popup->tabSettingsLabel->GetText(), "Settings");
    EXPECT_EQ(chestTitle->GetText(), "Star chest");
    PopupsManager::RemovePopup(Type::PopupSettings);
    Frames(30);

    // Closing asks the map for its next popup.
    popup = Show<PopupSettings>(Type::PopupSettings);
    int checks = 0;
    // Subscribed after the popup is open, so events sent while it opens are not counted. The
    // handler refers to the local counter, which is declared earlier and so outlives the
    // subscription.
    Subscription counted(*App::Instance().eventsManager, EventsManager::CHECK_FOR_POPUPS,
                         [&](const Payload*) { ++checks; });
    popup->closeButton->Click();
    Frames(2);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupSettings));
    counted.Reset();

    // The avatar opens the editor; signing out returns to the sign-in screen.
    popup = Show<PopupSettings>(Type::PopupSettings);
    popup->avatarButton->Click();
    Frames(2);
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupSettingsEdit));
    PopupsManager::RemovePopup(Type::PopupSettingsEdit);
    Frames(2);
    // The popup opens on the profile tab, so the settings tab is chosen before signing out. The
    // popup pointer still holds here because opening the editor did not close the settings.
    popup->OnPressSettingsTab();
    ASSERT_TRUE(popup->signOutButton->Click());
    Frames(3);
    EXPECT_FALSE(Auth::DefaultInstance()->IsSignedIn());
    EXPECT_EQ(Scenes::Main().CurrentName(), "Preloader");
}

// The strip holds the avatar list three times and opens on the middle copy. With 5 avatars there
// are 15 pages, the start is page 5, and two presses of Next reach page 7, which is avatar 7 % 5 =
// 2.
TEST_F(SettingsPopupsTest, EditorStripNameLimitAndSave) {
    const auto& avatars = App::Instance().config->defaultJson.avatars;
    const int n = static_cast<int>(avatars.size());
    ASSERT_GT(n, 1);
    // An image outside the list has no page of its own, so the editor is expected to open on page
    // n, the first avatar of the middle copy.
    user().img = "users_images/custom*someone.jpg";  // not a default avatar
    auto* editor = Show<PopupSettingsEdit>(Type::PopupSettingsEdit);
    ASSERT_NE(editor, nullptr);
    Frames(5);
    EXPECT_EQ(editor->scrollContayner->ChildCount(), static_cast<size_t>(3 * n));
    ASSERT_NE(editor->Pages(), nullptr);
    EXPECT_EQ(editor->Pages()->CurrentPage(), n);
    EXPECT_EQ(editor->titleLabel->GetText(), "Change name");
    Frames(30);
    EXPECT_EQ(testing::Screenshots::Take("PopupSettingsEdit").size(), 3u);

    // An 11th character is cut at once.
    editor->inputField->SetText("abcdefghijk");
    // Read without a frame in between, so the cut has to happen inside SetText.
    EXPECT_EQ(editor->inputField->GetText(), "abcdefghij");
    // An invalid name is put back and the editor stays.
    const std::string oldName = user().name;
    editor->inputField->SetText("no spaces");
    editor->buttonSave->Click();
    Frames(2);
    EXPECT_EQ(editor->inputField->GetText(), oldName);
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupSettingsEdit));
    // A valid name and the avatar on the page shown (two pages on: avatar 2).
    editor->inputField->SetText("Newbie_7");
    editor->buttonNext->Click();
    editor->buttonNext->Click();
    editor->buttonSave->Click();
    // The condition ticks the frame loop itself, because the save needs both the cloud and the
    // game's frames to advance. It waits for name and picture together.
    ASSERT_TRUE(testing::CloudFixture::RunUntil([&] {
        FrameLoop::Main().Tick(1.0 / 60.0);
        return user().name == "Newbie_7" && user().img == avatars[2];
    }));
    EXPECT_EQ(user().name, "Newbie_7");
    EXPECT_EQ(user().img, avatars[2]);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupSettingsEdit));

    // Every copy of the list names the same avatars.
    for (int page = 0; page < 3 * n; ++page)
        EXPECT_EQ(PopupSettingsEdit::AvatarIndexOfPage(page, n), page % n) << page;
}

// The need_update_name flag must survive a refused name and clear once a valid one is saved. The
// rating half checks that closing leaves press_rate_us at 0, while the rate button sets it to 1
// and opens the store page.
TEST_F(SettingsPopupsTest, NamePromptAndRatingRequest) {
    user().SetNeedUpdateName(true);
    auto* prompt = Show<PopupEditName>(Type::PopupEditName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->titleLabel->GetText(), "What is your name?");
    EXPECT_EQ(testing::Screenshots::Take("PopupEditName").size(), 3u);
    prompt->inputField->SetText("x y");
    prompt->buttonSave->Click();
    Frames(2);
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupEditName));
    EXPECT_TRUE(user().need_update_name);
    prompt->inputField->SetText("Tessa");
    prompt->buttonSave->Click();
    ASSERT_TRUE(testing::CloudFixture::RunUntil([&] {
        FrameLoop::Main().Tick(1.0 / 60.0);
        return user().name == "Tessa";
    }));
    EXPECT_FALSE(user().need_update_name);
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupEditName));

    auto* rate = Show<PopupRateUs>(Type::PopupRateUs);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->title->GetText(), "Rate us");
    EXPECT_EQ(testing::Screenshots::Take("PopupRateUs").size(), 3u);
    rate->closeButton->Click();
    Frames(2);
    EXPECT_EQ(Prefs::Instance().GetInt("press_rate_us"), 0);
    // The close button removed the first popup, so the pointer is taken again from a new one.
    rate = Show<PopupRateUs>(Type::PopupRateUs);
    rate->rateButton->Click();
    Frames(2);
    EXPECT_EQ(Prefs::Instance().GetInt("press_rate_us"), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{PopupRateUs::StorePage()}));
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupRateUs));
}

}  // namespace
}  // namespace twinsight
