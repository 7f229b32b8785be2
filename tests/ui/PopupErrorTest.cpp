/*
 * Drives the error dialog through the real popup layer: a payload goes in, and the labels, icon,
 * button, spinner and the effect of a press are read back. The tests open it with Show, which runs
 * two frames before handing back the component. A popup that its button does not close is removed
 * and the frames ticked before the next Show, because the layer refuses a second popup of a type
 * that is still up. Store links are caught by a handler instead of leaving the process.
 */
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/UrlOpener.h"
#include "support/Screenshots.h"
#include "ui/PopupError.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

using Type = PopupsManager::Type;

class PopupErrorTest : public MainSceneFixture {
  protected:
    // The base fixture is set up first. The handler captures this, so it may stay installed only
    // as long as the fixture object lives.
    void SetUp() override {
        MainSceneFixture::SetUp();
        UrlOpener::SetHandler([this](const std::string& url) { opened.push_back(url); });
    }
    // Undoes SetUp in reverse: the handler goes first, since it would otherwise keep pointing at a
    // destroyed fixture.
    void TearDown() override {
        UrlOpener::SetHandler(nullptr);
        MainSceneFixture::TearDown();
    }
    // Returns null when the manager opens nothing, so callers check the result before reading
    // fields.
    PopupError* Show(const nlohmann::json& payload) {
        View* view = PopupsManager::ShowPopup(Type::PopupError, payload);
        if (!view) return nullptr;
        FrameLoop::Main().TickFrames(2);
        return view->GetComponent<PopupError>();
    }
    // URLs in the order they were requested; it starts empty in each test because gtest builds a
    // new fixture object for each.
    std::vector<std::string> opened;
};

// Each kind shows its texts, icon and caption; WaitInternet has no button but
// a spinner, and a payload without a known kind shows nothing.
TEST_F(PopupErrorTest, EachKindShowsItsTextsIconAndButton) {
    // An empty caption means that the label is not compared. The flag button says whether the node
    // Panel/ButtonOk must exist, and loader whether the spinner is active.
    struct Case {
        nlohmann::json payload;
        PopupError::Type type;
        std::string title, message, icon, caption;
        bool button, loader;
    };
    // The last three rows are a null payload, an unknown name and a number where a string belongs.
    // All must end as None with empty texts, yet keep their button.
    const std::vector<Case> cases = {
        {{{"type", "CredentialAlreadyInUse"}},
         PopupError::Type::CredentialAlreadyInUse,
         "Account in use",
         "This account is already linked to another player.",
         "Images/Popups/PopupError/alert@2x",
         "OK",
         true,
         false},
        {{{"type", "ForceUpdate"}},
         PopupError::Type::ForceUpdate,
         "Update needed",
         "A new version of the game is available. Please update to keep playing.",
         "Images/Popups/PopupError/alert@2x",
         "Update",
         true,
         false},
        {{{"type", "NoInternet"}},
         PopupError::Type::NoInternet,
         "No connection",
         "Please check your connection and try again.",
         "Images/Popups/PopupError/invalidName@2x",
         "OK",
         true,
         false},
        {{{"type", "WaitInternet"}},
         PopupError::Type::WaitInternet,
         "No connection",
         "Please check your connection and try again.",
         "Images/Popups/PopupError/invalidName@2x",
         "",
         false,
         true},
        {nullptr, PopupError::Type::None, "", "", "", "", true, false},
        {{{"type", "Nonsense"}}, PopupError::Type::None, "", "", "", "", true, false},
        {{{"type", 3}}, PopupError::Type::None, "", "", "", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        PopupError* popup = Show(c.payload);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->type, c.type);
        EXPECT_EQ(popup->titleLabel->GetText(), c.title);
        EXPECT_EQ(popup->messageLabel->GetText(), c.message);
        EXPECT_EQ(popup->cornerIcon->sprite, c.icon);
        // For WaitInternet the lookup by path must itself come back null.
        EXPECT_EQ(popup->GetView()->Find("Panel/ButtonOk") != nullptr, c.button);
        EXPECT_EQ(popup->circleLoader->ActiveSelf(), c.loader);
        // Checking c.button first keeps the WaitInternet row from reaching through buttonOk.
        if (c.button && !c.caption.empty()) {
            EXPECT_EQ(popup->buttonOk->GetView()->Find("Label")->GetComponent<Text>()->GetText(),
                      c.caption);
        }
        // Frees the type for the next row; without this and the ticks after it, Show would return
        // null.
        PopupsManager::RemovePopup(popup->GetView());
        FrameLoop::Main().TickFrames(2);
    }
}

TEST_F(PopupErrorTest, ButtonsCloseOpenTheStoreOrReloadTheLoadingScene) {
    // Credential in use: informs and closes.
    PopupError* popup = Show({{"type", "CredentialAlreadyInUse"}});
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->buttonOk->Click());
    FrameLoop::Main().TickFrames(2);
    // The press itself has closed the popup, so the next Show needs no removal.
    EXPECT_FALSE(PopupsManager::PopupShowed(Type::PopupError));

    // Forced update: opens the store page and stays.
    popup = Show({{"type", "ForceUpdate"}});
    ASSERT_NE(popup, nullptr);
    popup->buttonOk->Click();
    FrameLoop::Main().TickFrames(2);
    // An assert, because the next line indexes the list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=net.twinsight.game");
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupError));
    // The update dialog survives its own button, so the test has to take it down.
    PopupsManager::RemovePopup(Type::PopupError);
    FrameLoop::Main().TickFrames(2);

    // None: the button does nothing.
    popup = Show(nullptr);
    popup->buttonOk->Click();
    FrameLoop::Main().TickFrames(2);
    EXPECT_TRUE(PopupsManager::PopupShowed(Type::PopupError));
    // The scene name shows that None loads nothing, in contrast to the no-connection case below.
    EXPECT_EQ(Scenes::Main().CurrentName(), "Main");
    PopupsManager::RemovePopup(Type::PopupError);
    FrameLoop::Main().TickFrames(2);

    // No connection: closes and loads the loading scene.
    popup = Show({{"type", "NoInternet"}});
    popup->buttonOk->Click();
    FrameLoop::Main().TickFrames(2);
    // This case stands last because it leaves the Main scene that the steps above rely on.
    EXPECT_EQ(Scenes::Main().CurrentName(), "Preloader");
}

TEST_F(PopupErrorTest, Screenshots) {
    // Each name serves twice, as the payload's type and as the suffix of the screenshot's name.
    for (const char* kind :
         {"NoInternet", "ForceUpdate", "CredentialAlreadyInUse", "WaitInternet"}) {
        PopupError* popup = Show({{"type", kind}});
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(testing::Screenshots::Take(std::string("PopupError-") + kind).size(), 3u);
        PopupsManager::RemovePopup(popup->GetView());
        FrameLoop::Main().TickFrames(2);
    }
}

}  // namespace
}  // namespace twinsight
