#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "StartupFixture.h"
#include "content/IslandManager.h"
#include "map/Island.h"
#include "map/MainIsland.h"
#include "match/GameManager.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/engine/Button.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "startup/GuestButton.h"
#include "startup/InternetChecker.h"
#include "startup/PreloaderScene.h"
#include "support/Screenshots.h"
#include "support/SilentServer.h"
#include "ui/PopupError.h"

namespace twinsight {
namespace {

using testing::StartupFixture;

PreloaderScene* Preloader() {
    View* view = Scenes::Main().FindWithTag("preloader");
    return view ? view->GetComponent<PreloaderScene>() : nullptr;
}

Button* SceneButton(const std::string& name) {
    View* view = Scenes::Main().Root()->FindDeep(name);
    return view ? view->GetComponent<Button>() : nullptr;
}

// The topmost error popup, or null.
PopupError* ErrorPopup() {
    View* layer = PopupsManager::Layer();
    if (!layer) return nullptr;
    for (size_t i = layer->ChildCount(); i-- > 0;)
        if (auto* popup = layer->Child(i)->GetComponent<PopupError>()) return popup;
    return nullptr;
}

bool SignInScreenShown() {
    PreloaderScene* p = Preloader();
    return p && p->logoContayner->ActiveSelf() && !p->preloaderContayner->ActiveSelf();
}

class LoadingFlowTest : public StartupFixture {};

TEST(LoadingFlowRules, PercentAndVersionOrder) {
    const int percents[] = {0, 17, 33, 50, 67, 83, 100};
    for (size_t n = 0; n <= 6; ++n) EXPECT_EQ(PreloaderScene::Percent(n), percents[n]) << n;

    struct Case {
        const char* version;
        const char* required;
        std::optional<bool> lower;
    };
    const Case cases[] = {
        {"1.0", "1.0.0", true},        {"1.0.1", "1.0.0", false},
        {"1.0.0", "1.0.0", false},     {"1.2.0", "1.10", true},
        {"2", "1.0", std::nullopt},    {"1.0.0.0.0", "1.0", std::nullopt},
        {"1.x", "1.0", std::nullopt},  {"1..0", "1.0", std::nullopt},
        {"1.0", "", std::nullopt},     {"1.0.0", "0.9.9.9", false},
        {"-1.0", "1.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreloaderScene::IsLower(c.version, c.required), c.lower)
            << c.version << " vs " << c.required;
}

// What a probe answer means: only a 200 ... 298 page with the marker in its
// first 80 characters is online.
TEST(LoadingFlowRules, ProbeAnswers) {
    const std::string marker = "http://schema.org/WebPage";
    const std::string page = "<html itemtype=\"" + marker + "\">";
    struct Case {
        int status;
        bool answered;
        std::string body;
        bool online;
    };
    const Case cases[] = {
        {200, true, page, true},
        {298, true, page, true},
        {299, true, page, false},
        {199, true, page, false},
        {500, true, page, false},
        {200, false, page, false},
        {200, true, "<html>no marker here</html>", false},
        {200, true, std::string(80, ' ') + marker, false},  // past the first 80 characters
        {200, true, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InternetChecker::IsOnline(
                      InternetChecker::ProbeText(c.status, c.answered, c.body), marker),
                  c.online)
            << c.status << " " << c.body;
}

// The cloud's content with another required version.
void SeedRequiredVersion(testing::CloudFixture& cloud, const std::filesystem::path& folder,
                         const std::string& version) {
    std::ifstream in(std::filesystem::path(TS_CONTENT_DIR) / "db" / "config.json");
    nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(tree.is_object());
    tree["config"]["version"] = {{"android", version}, {"ios", version}};
    const auto content = folder / "content";
    std::filesystem::create_directories(content / "db");
    std::ofstream(content / "db" / "config.json") << tree.dump();
    std::string why;
    ASSERT_TRUE(cloud.Server().Seed(content, &why)) << why;
}

// An application older than the required version is sent to the store: the
// chain stops at the configuration with the forced-update popup, whose
// button opens the store page and leaves the popup where it is.
TEST_F(LoadingFlowTest, AnOlderGameGetsTheForcedUpdatePopup) {
    SeedRequiredVersion(*cloud, root.path(), "1.0.0.1");
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(Run([] { return ErrorPopup() != nullptr; }));
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::ForceUpdate);
    EXPECT_TRUE(Preloader()->progress.empty());
    ErrorPopup()->buttonOk->Click();
    RunFrames(3);
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=net.twinsight.game"}));
    EXPECT_NE(ErrorPopup(), nullptr);
    EXPECT_EQ(Scenes::Main().CurrentName(), "Preloader");
}

// A required version that cannot be read cannot be checked: the chain stops
// with the version's own error, not "No connection" (whose reload would
// only meet the same text again).
TEST_F(LoadingFlowTest, AnUnreadableRequiredVersionGetsTheVersionErrorNotNoConnection) {
    SeedRequiredVersion(*cloud, root.path(), "1.0.beta");
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(Run([] { return ErrorPopup() != nullptr; }));
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::ForceUpdate);
    EXPECT_TRUE(log.Contains("cannot be compared with the required \"1.0.beta\""));
    EXPECT_TRUE(Preloader()->progress.empty());
    RunFrames(30);
    EXPECT_EQ(Scenes::Main().CurrentName(), "Preloader");
}

// First start: the sign-in screen; the guest button creates the guest
// account (the sign-in answers "user not found"), the chain runs its six
// steps with their percentages and lands on "Main". Signed in, the next
// start goes straight through the chain. The first start also empties the
// data folder's subfolders, once.
TEST_F(LoadingFlowTest, GuestSignInRunsTheChainToMainAndTheNextStartSkipsTheSignInScreen) {
    const auto data = AppPaths::DataFolder();
    std::filesystem::create_directories(data / "old_folder");
    std::ofstream(data / "kept.txt") << "x";

    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(RunUntilScene("Preloader"));
    RunFrames(2);
    ASSERT_TRUE(SignInScreenShown());
    EXPECT_FALSE(std::filesystem::exists(data / "old_folder"));
    EXPECT_TRUE(std::filesystem::exists(data / "kept.txt"));
    EXPECT_EQ(Prefs::Instance().GetInt("FirstInteraction"), 1);
    EXPECT_EQ(Preloader()->termsLabel->GetText(),
              "By playing you accept the terms of use and the privacy policy.");
    EXPECT_EQ(testing::Screenshots::Take("SignInScreen").size(), 3u);

    // A chain asked for while nobody is signed in does nothing.
    Preloader()->InitFetchFlow();
    EXPECT_TRUE(log.Contains("not Logged"));

    ASSERT_NE(SceneButton("GuestButton"), nullptr);
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    // Another sign-in's hand-over while the chain runs starts no second chain.
    ASSERT_TRUE(Run([] { return Auth::DefaultInstance()->IsSignedIn(); }));
    Preloader()->InitFetchFlow();
    std::vector<std::string> steps;
    std::string labelAtThree, labelAtFive, labelAtSix;
    ASSERT_TRUE(Run([&] {
        PreloaderScene* p = Preloader();
        if (p && p->progress.size() > steps.size()) {
            steps = p->progress;
            const std::string label = p->progressLabel->GetText();
            if (steps.size() == 3 && labelAtThree.empty()) {
                labelAtThree = label;
                testing::Screenshots::Take("LoadingScreen-50");
            }
            if (steps.size() == 5) labelAtFive = label;
            if (steps.size() == 6) labelAtSix = label;
        }
        return Scenes::Main().CurrentName() == "Main";
    }));
    EXPECT_FALSE(log.Contains("FAIL LOGIN"));
    int chains = 0;
    for (const auto& line : log.Lines()) chains += line == "start load config";
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"config", "server_time", "user", "games", "islands",
                                               "default_avatars_zip"}));
    EXPECT_EQ(labelAtThree, "50%");
    EXPECT_EQ(labelAtSix, "100%");
    const auto account = Auth::DefaultInstance()->CurrentUser();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->email, GuestButton::GuestEmail());
    EXPECT_EQ(App::Instance().user->uuid, account->userId);
    // The server clock is taken from the cloud: UTC seconds.
    EXPECT_NEAR(static_cast<double>(App::Instance().serverTime()),
                static_cast<double>(std::time(nullptr)), 2.0);

    // The next start: signed in, no sign-in screen, the first-run clean-up
    // does not run again.
    std::filesystem::create_directories(data / "new_folder");
    FrameLoop::Main().Reset();
    App::ResetForTests();
    log.Clear();
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    bool signInSeen = false;
    ASSERT_TRUE(Run([&] {
        signInSeen = signInSeen || SignInScreenShown();
        return Scenes::Main().CurrentName() == "Main";
    }));
    EXPECT_FALSE(signInSeen);
    EXPECT_TRUE(std::filesystem::exists(data / "new_folder"));
    EXPECT_EQ(App::Instance().user->uuid, account->userId);

    // Signing out returns to the sign-in screen.
    ASSERT_TRUE(Scenes::Main().LoadNow("Preloader"));
    RunFrames(1);
    Preloader()->LogOut();
    RunFrames(2);
    EXPECT_FALSE(Auth::DefaultInstance()->IsSignedIn());
    EXPECT_TRUE(SignInScreenShown());
}

// A second loading run in one process (sign-out, then sign-in) reads the
// catalogues again: they hold what the cloud holds, not twice that, and the
// map shows the island of the player's next game.
TEST_F(LoadingFlowTest, ASecondLoadingRunReplacesTheCatalogues) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    ASSERT_TRUE(RunUntilScene("Main"));
    App& app = App::Instance();
    const size_t games = app.gameManager->games.size();
    const size_t islands = app.islandManager->islands.size();
    ASSERT_GT(games, 0u);
    ASSERT_GT(islands, 1u);

    ASSERT_TRUE(Scenes::Main().LoadNow("Preloader"));
    RunFrames(1);
    Preloader()->LogOut();
    ASSERT_TRUE(Run(SignInScreenShown));
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    ASSERT_TRUE(RunUntilScene("Main"));
    RunFrames(2);
    EXPECT_EQ(app.gameManager->games.size(), games);
    EXPECT_EQ(app.islandManager->islands.size(), islands);
    auto* map = Scenes::Main().Root()->GetComponentInChildren<MainIsland>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Shown(), nullptr);
    const IslandProperty* next =
        app.islandManager->GetCurrentIsland(app.user->GetLastNotPassedDefaultGame());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(map->Shown()->data->id, next->id);
}

// The cloud is down at start: the no-connection popup opens on the first
// scene; once the cloud is back its button reloads the loading scene, and
// the guest sign-in reaches "Main".
TEST_F(LoadingFlowTest, AStoppedCloudShowsTheNoInternetPopupAndTheReloadReachesMain) {
    cloud::CloudServerOptions options = cloud->Server().Options();
    options.port = cloud->Server().Port();
    cloud->Server().Stop();
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run([] { return ErrorPopup() != nullptr; }));
    EXPECT_EQ(ErrorPopup()->type, PopupError::Type::NoInternet);
    EXPECT_TRUE(log.Contains("!!! NO INTERNET !!!"));
    EXPECT_EQ(Scenes::Main().CurrentName(), "Init");

    cloud::CloudServer back(options);
    std::string why;
    ASSERT_TRUE(back.Start(&why)) << why;
    ASSERT_TRUE(ErrorPopup()->buttonOk->Click());
    ASSERT_TRUE(RunUntilScene("Preloader"));
    ASSERT_TRUE(Run(SignInScreenShown));
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    EXPECT_TRUE(RunUntilScene("Main"));
    back.Stop();
}

// The count of no-connection dialogs on the current popup layer.
int NoInternetPopups() {
    View* layer = PopupsManager::Layer();
    int count = 0;
    for (size_t i = 0; layer && i < layer->ChildCount(); ++i) {
        auto* popup = layer->Child(i)->GetComponent<PopupError>();
        count += popup && popup->type == PopupError::Type::NoInternet;
    }
    return count;
}

// The cloud goes away mid-session: on a quiet screen (the sign-in screen,
// where nothing else calls the cloud) the next probe opens the
// no-connection dialog by itself, within one probe period of the game's
// clock. On the map, where the failing downloads and listeners ask for it
// too, and over later probes, there is still one. Each time the cloud is
// back the dialog's button reloads the loading scene, which reaches "Main".
TEST_F(LoadingFlowTest, ACloudLostMidSessionShowsTheNoInternetPopupWithinOneProbe) {
    // Loading a scene takes a frame: the scene that was up may have the name
    // asked for already.
    const auto loadsOf = [&](const std::string& scene) {
        int loads = 0;
        for (const auto& line : log.Lines()) loads += line == "Scene loaded: " + scene;
        return loads;
    };
    cloud::CloudServerOptions options = cloud->Server().Options();
    options.port = cloud->Server().Port();
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    RunFrames(2);
    ASSERT_EQ(NoInternetPopups(), 0);

    cloud->Server().Stop();
    double stoppedAt = GameTime::Main().RealTime();
    ASSERT_TRUE(Run([] { return NoInternetPopups() > 0; }));
    EXPECT_LE(GameTime::Main().RealTime() - stoppedAt, InternetChecker::kProbePeriod + 1.0);
    EXPECT_TRUE(SignInScreenShown());

    auto back = std::make_unique<cloud::CloudServer>(options);
    std::string why;
    ASSERT_TRUE(back->Start(&why)) << why;
    const int preloaderLoads = loadsOf("Preloader");
    ASSERT_TRUE(ErrorPopup()->buttonOk->Click());
    ASSERT_TRUE(Run([&] { return loadsOf("Preloader") > preloaderLoads; }));
    ASSERT_TRUE(Run(SignInScreenShown));
    ASSERT_TRUE(SceneButton("GuestButton")->Click());
    ASSERT_TRUE(RunUntilScene("Main"));
    RunFrames(2);
    ASSERT_EQ(NoInternetPopups(), 0);

    back->Stop();
    stoppedAt = GameTime::Main().RealTime();
    ASSERT_TRUE(Run([] { return NoInternetPopups() > 0; }));
    EXPECT_LE(GameTime::Main().RealTime() - stoppedAt, InternetChecker::kProbePeriod + 1.0);
    ASSERT_TRUE(Run([&] {
        return GameTime::Main().RealTime() - stoppedAt > 3.0 * InternetChecker::kProbePeriod;
    }));
    EXPECT_EQ(NoInternetPopups(), 1);
    EXPECT_EQ(Scenes::Main().CurrentName(), "Main");

    back = std::make_unique<cloud::CloudServer>(options);
    ASSERT_TRUE(back->Start(&why)) << why;
    ASSERT_TRUE(ErrorPopup()->buttonOk->Click());
    ASSERT_TRUE(RunUntilScene("Preloader"));
    EXPECT_TRUE(RunUntilScene("Main"));
    EXPECT_EQ(NoInternetPopups(), 0);
    back->Stop();
}

// A local avatars archive that was cut short: the chain stops at that step
// with a line naming it and the error popup; the archive is gone, so the
// reload fetches it whole and reaches "Main".
TEST_F(LoadingFlowTest, ATruncatedAvatarsArchiveStopsTheChainAndTheReloadRecovers) {
    Prefs::Instance().SetInt("first_clear_directory", 1);
    const auto archive =
        AppPaths::DataFolder() / "users_images" / "default" / "default_avatars.zip";
    std::filesystem::create_directories(archive.parent_path());
    std::ofstream(archive, std::ios::binary) << "PK\x03\x04 cut short";

    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(Run([] { return ErrorPopup() != nullptr; }));
    EXPECT_TRUE(log.Contains("NOT EXIST "));
    EXPECT_TRUE(log.Contains("loading step default_avatars_zip failed"));
    EXPECT_EQ(Preloader()->progress.size(), 5u);
    EXPECT_EQ(Preloader()->progressLabel->GetText(), "83%");
    EXPECT_FALSE(std::filesystem::exists(archive));

    ErrorPopup()->buttonOk->Click();
    EXPECT_TRUE(RunUntilScene("Main"));
}

// A free port of 127.0.0.1 (taken and let go).
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Signed in, the game meets a cloud that hangs or answers 500 to
// everything: the chain stops at the first step that needs an answer, names
// it in the log and opens the error popup; nothing crashes.
TEST_F(LoadingFlowTest, ACloudThatHangsOrFailsStopsTheChainWithTheErrorPopup) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run(SignInScreenShown));
    SceneButton("GuestButton")->Click();
    ASSERT_TRUE(RunUntilScene("Main"));
    const std::string goodUrl = CloudConnection::Default()->BaseUrl();

    httplib::Server failing;
    failing.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\": \"internal\"}", "application/json");
    });
    failing.Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\": \"internal\"}", "application/json");
    });
    const int failingPort = FreePort();
    std::thread serving([&] { failing.listen("127.0.0.1", failingPort); });
    while (!failing.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testing::SilentServer hanging;

    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(failingPort), hanging.BaseUrl()}) {
        SCOPED_TRACE(url);
        log.Clear();
        CloudConnection::Default()->SetBaseUrl(url);
        CloudConnection::Default()->SetTimeoutSeconds(1.0);
        ASSERT_TRUE(Scenes::Main().LoadNow("Preloader"));
        // The probe finds this cloud wanting too and may open the dialog
        // first; the chain still stops where it must.
        ASSERT_TRUE(Run([&] { return log.Contains("loading step server_time failed"); }, 60.0));
        EXPECT_NE(ErrorPopup(), nullptr);
        EXPECT_LE(NoInternetPopups(), 1);
        EXPECT_EQ(Preloader()->progressLabel->GetText(), "17%");
    }
    failing.stop();
    serving.join();
    CloudConnection::Default()->SetBaseUrl(goodUrl);
    CloudConnection::Default()->SetTimeoutSeconds(testing::CloudFixture::kPatienceSeconds);
}

}  // namespace
}  // namespace twinsight
