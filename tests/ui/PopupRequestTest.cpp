#include "MainSceneFixture.h"
#include "core/PopupRequest.h"
#include "core/Utils.h"
#include "platform/services/Log.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

// The rules below the popup layer ask for dialogs by name; the popup layer
// installs the opener from its own file, so the request reaches the real
// PopupsManager in every program and test that links the game.
class PopupRequestTest : public MainSceneFixture {};

TEST_F(PopupRequestTest, OpensThePopupByNameAndRefusesUnknownNames) {
    EXPECT_TRUE(PopupRequest::Show("PopupError", {{"type", "NoInternet"}}));
    EXPECT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupError));

    Log::Capture log;
    EXPECT_FALSE(PopupRequest::Show("PopupThatDoesNotExist"));
    EXPECT_TRUE(log.Contains("unknown type: PopupThatDoesNotExist"));
}

TEST_F(PopupRequestTest, TheNoInternetCheckOfTheUtilitiesOpensTheErrorPopup) {
    Utils::SetNoInternetPopupHandler(nullptr);
    Utils::SetInternetChecker([] { return false; });
    EXPECT_FALSE(Utils::IsHasInternet(true));
    Utils::SetInternetChecker(nullptr);
    EXPECT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupError));
}

}  // namespace
}  // namespace twinsight
