#include <filesystem>

#include "DevBrowser.h"
#include "IdentityProviders.h"
#include "StartupFixture.h"
#include "core/Utils.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/AuthCredential.h"
#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/HttpClient.h"
#include "profile/User.h"
#include "settings/PopupSettings.h"
#include "settings/SettingsLinkButton.h"
#include "startup/PreloaderScene.h"
#include "startup/SocialLogin.h"
#include "ui/PopupError.h"

namespace twinsight {
namespace {

class SocialSignInTest : public testing::StartupFixture {
  protected:
    void SetUp() override {
        tune = [](cloud::CloudServerOptions& o) {
            o.devIdentityProvider = true;
            for (auto& identity : o.identities)
                if (identity.subject == "fb-tester")
                    identity.picture = "users_images/default/fox.jpg";
        };
        UrlOpener::SetHandler(nullptr);
        StartupFixture::SetUp();
        // The browser: remember what the game opens.
        UrlOpener::SetHandler([this](const std::string& url) { opened.push_back(url); });
    }
    // Plays the browser on the last page the game opened.
    void Browse(int identity) {
        ASSERT_FALSE(opened.empty());
        std::string why;
        EXPECT_EQ(testing::BrowseSignIn(opened.back(), identity, &why), 200) << why;
    }
    static Button* SceneButton(const std::string& name) {
        View* view = Scenes::Main().Root()->FindDeep(name);
        return view ? view->GetComponent<Button>() : nullptr;
    }
    static bool SignInScreen() {
        View* view = Scenes::Main().FindWithTag("preloader");
        auto* p = view ? view->GetComponent<PreloaderScene>() : nullptr;
        return p && p->logoContayner->ActiveSelf();
    }
    static PopupError* ErrorPopup() {
        View* layer = PopupsManager::Layer();
        for (size_t i = layer ? layer->ChildCount() : 0; i-- > 0;)
            if (auto* popup = layer->Child(i)->GetComponent<PopupError>()) return popup;
        return nullptr;
    }
    static View* Waiting() {
        View* layer = PopupsManager::Layer();
        View* view = layer ? layer->Find("PopupPreloader") : nullptr;
        auto* base = view ? view->GetComponent<PopupBase>() : nullptr;
        return base && !base->removed ? view : nullptr;
    }
    static Button* WaitingCancel() {
        View* wait = Waiting();
        View* cancel = wait ? wait->Find("Cancel") : nullptr;
        return cancel && cancel->ActiveInHierarchy() ? cancel->GetComponent<Button>() : nullptr;
    }
    // The settings of a guest on the map.
    View* GuestSettings() {
        if (!Scenes::Main().LoadNow("Init") || !Run(SignInScreen)) return nullptr;
        SceneButton("GuestButton")->Click();
        if (!RunUntilScene("Main")) return nullptr;
        for (int type = 0; type < PopupsManager::kTypeCount; ++type)
            PopupsManager::RemovePopup(static_cast<PopupsManager::Type>(type));
        RunFrames(2);
        View* popup = PopupsManager::ShowPopup(PopupsManager::Type::PopupSettings);
        RunFrames(3);
        return popup;
    }
    std::string Account() const {
        auto user = Auth::DefaultInstance()->CurrentUser();
        return user ? user->userId : "";
    }
};

// The guest button pressed while an Apple sign-in waits for the browser:
// the guest's profile was loaded, then the browser's answer made the Apple
// account the signed-in one, and every write of the guest's profile was
// refused for the rest of the run. Choosing the guest gives up the wait.
TEST_F(SocialSignInTest, AGuestSignInGivesUpASocialSignInStillWaiting) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreen));
    ASSERT_TRUE(SceneButton("AppleButton")->Click());
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    ASSERT_TRUE(Run([] { return Scenes::Main().CurrentName() == "Main"; }));
    const std::string guest = Account();
    ASSERT_FALSE(guest.empty());
    EXPECT_EQ(App::Instance().user->uuid, guest);
    // The browser answers late; the game no longer listens.
    std::string why;
    testing::BrowseSignIn(opened.back(), 0, &why);
    Run([] { return false; }, 1.0);
    EXPECT_EQ(Account(), guest) << "the profile's account stays signed in";
    EXPECT_EQ(App::Instance().user->uuid, Account());
}

// The Facebook button signs in through the development provider in the
// "browser": the chain reaches "Main", the account carries the provider,
// and the social first name and picture become the profile's (the picture
// as the custom avatar, uploaded). A redirect with another state is refused
// and the sign-in waits on for the right one.
TEST_F(SocialSignInTest, DevProviderSignInReachesMainWithTheSocialNameAndPicture) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreen));
    ASSERT_TRUE(SceneButton("FacebookButton")->Click());
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    EXPECT_NE(opened.back().find("code_challenge_method=S256"), std::string::npos);

    // Someone else's redirect to the game's loopback.
    auto sign = SocialLogin::Current();
    // The attempt must still be pending here, because its redirect address is needed for the
    // forged request.
    ASSERT_NE(sign, nullptr);
    HttpRequest forged;
    forged.url = sign->RedirectUri() + "?code=stolen&state=not-the-game-s";
    forged.postToMain = false;
    // This blocks the thread that also ticks the frames, so the 400 has to come back without a
    // frame running.
    EXPECT_EQ(HttpClient::Shared().SendSync(forged).status, 400);
    // A few frames let the refusal reach the log, and would let a wrongly accepted redirect move
    // the scene on before the next checks.
    RunFrames(5);
    EXPECT_TRUE(log.Contains("a redirect with a wrong state was refused"));
    EXPECT_EQ(Scenes::Main().CurrentName(), "Preloader");

    // Uses the page opened before the forged redirect, which shows that the refusal did not end
    // the attempt.
    Browse(0);  // Tess
    ASSERT_TRUE(RunUntilScene("Main"));
    ASSERT_TRUE(Auth::DefaultInstance()->CurrentUser()->HasProvider("facebook.com"));
    User& user = *App::Instance().user;
    // Reaching "Main" does not mean the profile is filled in, so the name and the picture are each
    // waited for.
    ASSERT_TRUE(Run([&] { return user.name == "Tess"; }));
    // The profile's value has `*` where the file path has a slash: for account `u1` it is
    // `users_images/custom*u1.jpg`, while the file is `users_images/custom/u1.jpg`.
    const std::string custom = "users_images/custom*" + Account() + ".jpg";
    ASSERT_TRUE(Run([&] { return user.img == custom; }));
    EXPECT_TRUE(std::filesystem::exists(AppPaths::DataFolder() / "users_images" / "custom" /
                                        (Account() + ".jpg")));
    // The same picture went up to the cloud's storage.
    HttpRequest uploaded;
    uploaded.url = cloud->BaseUrl() + "/storage/o/users_images/custom/" + Account() + ".jpg";
    uploaded.postToMain = false;
    const HttpResponse stored = HttpClient::Shared().SendSync(uploaded);
    EXPECT_EQ(stored.status, 200);
    // FF D8 are the bytes that open a JPEG, so an error page or an empty body would not pass.
    EXPECT_EQ(stored.body.substr(0, 2), "\xFF\xD8");
}

// A guest links Facebook from the settings; the button turns to its linked
// look. Another guest linking the same identity gets the account-in-use
// error and keeps the not-linked look.
TEST_F(SocialSignInTest, AGuestLinksTheProviderAndASecondAccountIsRefused) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreen));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(RunUntilScene("Main"));
    const std::string guest = Account();

    View* popup = PopupsManager::ShowPopup(PopupsManager::Type::PopupSettings);
    ASSERT_NE(popup, nullptr);
    RunFrames(3);
    auto* facebook = popup->FindDeep("FacebookLink")->GetComponent<PopupSetingsFacebookButton>();
    ASSERT_NE(facebook, nullptr);
    EXPECT_TRUE(facebook->notLinkedView->ActiveSelf());
    EXPECT_TRUE(facebook->facebookBonusView->ActiveSelf());
    EXPECT_EQ(testing::Screenshots::Take("PopupSettings-Links").size(), 3u);
    facebook->OnPressButton();
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    Browse(1);  // Otto
    ASSERT_TRUE(Run([&] { return facebook->linkedView->ActiveSelf(); }));
    // Linking adds the provider to the guest's account; a changed id would mean that the guest had
    // been swapped for another user.
    EXPECT_EQ(Account(), guest);
    EXPECT_TRUE(Utils::IsLinkedFacebook());
    EXPECT_FALSE(facebook->facebookBonusView->ActiveSelf());
    PopupsManager::RemovePopup(popup);
    RunFrames(2);

    // Another installation's guest tries the same identity.
    PreloaderScene::LogOut();
    App::ResetForTests();
    // A new root hides the first guest's local files while the same cloud keeps running, so it
    // still knows that the identity is taken.
    AppPaths::SetRoot(root.path() / "second-device");
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreen));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(RunUntilScene("Main"));
    // Without a different account the second link would not be a conflict at all.
    ASSERT_NE(Account(), guest);
    popup = PopupsManager::ShowPopup(PopupsManager::Type::PopupSettings);
    RunFrames(3);
    facebook = popup->FindDeep("FacebookLink")->GetComponent<PopupSetingsFacebookButton>();
    // The first link's page is still in the list. Left there, the wait below would pass at once
    // and Browse could replay the old attempt.
    opened.clear();
    facebook->OnPressButton();
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    Browse(1);
    ASSERT_TRUE(Run([] { return ErrorPopup() != nullptr; }));
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::CredentialAlreadyInUse);
    EXPECT_TRUE(log.Contains("OnLinkFail"));
    EXPECT_TRUE(facebook->notLinkedView->ActiveSelf());
    EXPECT_FALSE(Utils::IsLinkedFacebook());
    // Teardown should run with the root that SetUp chose.
    AppPaths::SetRoot(root.path());
}

// Link presses in a row (Facebook twice, then Apple) start one link: the
// spinner covers the settings while the browser has it, and only the first
// page opens; once it is answered the account has Facebook and no error
// or second prize shows. Several links under way each ended in a popup of
// their own.
TEST_F(SocialSignInTest, LinkPressesInARowStartOneLink) {
    View* settings = GuestSettings();
    ASSERT_NE(settings, nullptr);
    Button* facebook = settings->FindDeep("FacebookLink")->GetComponent<Button>();
    Button* apple = settings->FindDeep("AppleLink")->GetComponent<Button>();
    ASSERT_TRUE(facebook && apple);
    facebook->Click();
    facebook->Click();
    apple->Click();
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    RunFrames(10);
    EXPECT_EQ(opened.size(), 1u) << "one link under way";
    EXPECT_NE(WaitingCancel(), nullptr) << "the spinner with its Cancel covers the settings";
    Browse(1);
    ASSERT_TRUE(Run([] { return Utils::IsLinkedFacebook() && !Waiting(); }));
    RunFrames(30);
    EXPECT_EQ(ErrorPopup(), nullptr);
    EXPECT_FALSE(Utils::IsLinkedApple());
    EXPECT_FALSE(SocialLogin::Linking());
    EXPECT_EQ(opened.size(), 1u);
}

// The browser closed without an answer: the spinner says where the sign-in
// is and its Cancel (or Escape) gives it up at once, in the settings and on
// the sign-in screen; nothing is linked and the button works again.
TEST_F(SocialSignInTest, ASignInWaitingForTheBrowserCanBeCancelled) {
    View* settings = GuestSettings();
    ASSERT_NE(settings, nullptr);
    auto* apple = settings->FindDeep("AppleLink")->GetComponent<PopupSettingsAppleButton>();
    ASSERT_NE(apple, nullptr);
    apple->OnPressButton();
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    ASSERT_NE(WaitingCancel(), nullptr);
    auto* message = Waiting()->Find("Message")->GetComponent<Text>();
    EXPECT_TRUE(message->GetView()->ActiveInHierarchy());
    EXPECT_NE(message->GetText().find("browser"), std::string::npos) << message->GetText();
    WaitingCancel()->Click();
    RunFrames(3);
    EXPECT_EQ(Waiting(), nullptr);
    EXPECT_FALSE(SocialLogin::Linking());
    EXPECT_TRUE(apple->notLinkedView->ActiveSelf());
    EXPECT_TRUE(log.Contains("LinkWithCredentialAsync was canceled."));
    apple->OnPressButton();
    ASSERT_TRUE(Run([&] { return opened.size() == 2u; })) << "the button starts a new link";
    Input::Main().QueueKey("Escape");
    RunFrames(3);
    EXPECT_EQ(Waiting(), nullptr) << "Escape is the spinner's Cancel";
    EXPECT_FALSE(SocialLogin::Linking());

    // The sign-in screen's Apple button.
    PreloaderScene::LogOut();
    ASSERT_TRUE(RunUntilScene("Preloader"));
    ASSERT_TRUE(Run(SignInScreen));
    ASSERT_TRUE(SceneButton("AppleButton")->Click());
    ASSERT_TRUE(Run([&] { return opened.size() == 3u; }));
    ASSERT_NE(WaitingCancel(), nullptr);
    WaitingCancel()->Click();
    RunFrames(3);
    EXPECT_EQ(Waiting(), nullptr);
    EXPECT_TRUE(SignInScreen());
    EXPECT_TRUE(log.Contains("FAIL LOGIN APPLE"));
}

// A sign-in given up the moment it starts ends at once: its loopback
// listener may not be listening yet when it is told to stop, and the wait
// for it hung the game for good.
TEST_F(SocialSignInTest, ASignInGivenUpAtOnceEnds) {
    int ended = 0;
    for (int i = 0; i < 50; ++i) {
        SocialLogin::LogIn("apple.com",
                           [&ended](const OidcSignIn::Result& result, const AuthCredential&) {
                               ended += result.cancelled;
                           });
        SocialLogin::Forget();
    }
    EXPECT_EQ(ended, 50);
}

// The cloud refuses id tokens that do not hold up, each with its reason;
// the one token that does signs in.
TEST_F(SocialSignInTest, TheCloudRefusesIdTokensThatDoNotHoldUp) {
    auto& providers = *cloud->Server().Options().identityProviders;
    const std::string raw = "raw-nonce-of-the-game-0123456789";
    const nlohmann::json nonce = {{"nonce", cloud::IdentityProviders::Sha256Hex(raw)}};
    auto with = [&](nlohmann::json claims) {
        for (auto& [k, v] : nonce.items())
            if (!claims.contains(k)) claims[k] = v;
        return claims;
    };
    const std::string good = providers.IssueIdToken("facebook.com", "fb-tester", nonce);
    const std::string otherKey = cloud::IdentityProviders::NewSigningKeyPem();
    // A token whose header asks for HMAC (the public key as a shared secret).
    auto hmacHeader = [&] {
        std::string t = good;
        const std::string header =
            "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9";  // {"alg":"HS256","typ":"JWT"}
        return header + t.substr(t.find('.'));
    };
    struct Case {
        const char* what;
        std::string token;
        std::string rawNonce;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"another key", providers.IssueIdToken("facebook.com", "fb-tester", nonce, otherKey), raw,
         "signature"},
        {"another audience",
         providers.IssueIdToken("facebook.com", "fb-tester", with({{"aud", "someone-else"}})), raw,
         "another client"},
        {"another nonce", good, "a-different-raw-nonce-0123456789", "nonce"},
        {"no nonce", good, "", "nonce"},
        {"expired",
         providers.IssueIdToken("facebook.com", "fb-tester", with({{"exp", 1000}, {"iat", 900}})),
         raw, "expired"},
        {"another issuer",
         providers.IssueIdToken("facebook.com", "fb-tester",
                                with({{"iss", "https://evil.example"}})),
         raw, "issuer"},
        {"apple's token for facebook", providers.IssueIdToken("apple.com", "apple-tester", nonce),
         raw, "issuer"},
        {"HMAC header", hmacHeader(), raw, "RS256"},
        {"not valid before 2100",
         providers.IssueIdToken("facebook.com", "fb-tester", with({{"nbf", 4102444800}})),  // 2100
         raw, "not valid yet"},
        {"garbage", "a.b.c", raw, "RS256"},
    };
    auto& auth = *cloud->Auth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CloudResult> result;
        auth.SignInWithCredential(
            AuthCredential::OAuth("facebook.com", c.token, c.rawNonce),
            [&](const CloudResult& r, const std::optional<AuthUser>&) { result = r; });
        ASSERT_TRUE(testing::CloudFixture::RunUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(result->IsFaulted());
        EXPECT_EQ(result->code, CloudResult::kAuthGeneral);
        EXPECT_NE(result->message.find(c.reason), std::string::npos) << result->message;
    }
    std::optional<CloudResult> result;
    std::optional<AuthUser> user;
    auth.SignInWithCredential(AuthCredential::OAuth("facebook.com", good, raw),
                              [&](const CloudResult& r, const std::optional<AuthUser>& u) {
                                  result = r;
                                  user = u;
                              });
    ASSERT_TRUE(testing::CloudFixture::RunUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->Succeeded()) << result->Describe();
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->HasProvider("facebook.com"));
    // The same token again (captured, replayed after a sign-out): refused.
    result.reset();
    auth.SignInWithCredential(
        AuthCredential::OAuth("facebook.com", good, raw),
        [&](const CloudResult& r, const std::optional<AuthUser>&) { result = r; });
    ASSERT_TRUE(testing::CloudFixture::RunUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->IsFaulted());
    EXPECT_NE(result->message.find("already used"), std::string::npos) << result->message;
}

}  // namespace
}  // namespace twinsight
