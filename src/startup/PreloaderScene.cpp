/*
 * Chooses between the sign-in screen and a chain of asynchronous loading steps, and runs that
 * chain up to the main scene. Each step calls Begin, waits for its service, then calls Done,
 * SetProgress and the next step from its own callback, so the order lies in the callbacks and not
 * in a list. A step that fails stops the chain simply by not calling the next one. What is loaded
 * lives in the objects of App; this component keeps only step names and timings.
 */
#include "startup/PreloaderScene.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "content/Config.h"
#include "content/DownloadManager.h"
#include "content/IslandManager.h"
#include "core/App.h"
#include "match/GameManager.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/Functions.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/Settings.h"
#include "profile/User.h"
#include "startup/FacebookDownloader.h"
#include "startup/SocialLogin.h"
#include "stats/StatisticsManager.h"
#include "tournaments/TournamentManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PreloaderScene)

namespace {
// The steady clock does not jump when the system time is changed. Its value has no meaning by
// itself, only the difference of two readings has.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `then` is taken by value so that it is kept in the coroutine's own frame; a reference could
// dangle by the time the wait is over.
Routine AfterRealSecond(std::function<void()> then) {
    co_await WaitRealSeconds(1.0);
    then();
}

// An address as the echo service answers it: digits, hex letters, '.' and
// ':' only, at most the length of a written IPv6 address.
std::optional<std::string> ReadAddress(const std::string& body) {
    size_t start = 0, end = body.size();
    while (start < end && std::isspace(static_cast<unsigned char>(body[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(body[end - 1]))) --end;
    std::string text = body.substr(start, end - start);
    if (text.empty() || text.size() > 45) return std::nullopt;
    // Checks the characters, not the structure of an address; a short HTML answer is refused at
    // its '<'.
    for (unsigned char c : text)
        if (!std::isxdigit(c) && c != '.' && c != ':') return std::nullopt;
    return text;
}
}  // namespace

void PreloaderScene::Bind(FieldBinder& binder) {
    binder.Bind("logoContayner", logoContayner);
    binder.Bind("preloaderContayner", preloaderContayner);
    binder.Bind("progressLabel", progressLabel);
    binder.Bind("loadingLabel", loadingLabel);
    binder.Bind("termsLabel", termsLabel);
    binder.Bind("progressFill", progressFill);
}

bool PreloaderScene::isLogged() const {
    // A missing account service counts as signed out.
    auto auth = Auth::DefaultInstance();
    return auth && auth->IsSignedIn();
}

int PreloaderScene::Percent(std::size_t count) {
    // One step of six is 16.67 and shows 17, two show 33, three show 50, and all six show 100.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(count) / static_cast<double>(kStepCount) * 100.0));
}

std::optional<std::vector<long>> PreloaderScene::ParseVersion(const std::string& text) {
    std::vector<long> parts;
    size_t at = 0;
    // Splits at the dots and gives up at the first bad part. "1.2." yields 1 and 2 and then an
    // empty part, so the whole text is refused; a leading or doubled dot fails the same way.
    while (true) {
        size_t dot = text.find('.', at);
        std::string part = text.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        // Nine digits are at most 999999999, which fits even a 32-bit long, so std::stol below
        // cannot throw for overflow.
        if (part.empty() || part.size() > 9) return std::nullopt;
        for (unsigned char c : part)
            if (!std::isdigit(c)) return std::nullopt;
        parts.push_back(std::stol(part));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

std::optional<bool> PreloaderScene::IsLower(const std::string& version,
                                            const std::string& required) {
    auto a = ParseVersion(version), b = ParseVersion(required);
    if (!a || !b) return std::nullopt;
    // Compares numbers, not text: for 1.10 against 1.9 the second components give 10 < 9, so 1.10
    // is not lower, although it would sort first as a string.
    for (size_t i = 0; i < std::min(a->size(), b->size()); ++i)
        if ((*a)[i] != (*b)[i]) return (*a)[i] < (*b)[i];
    // All shared components are equal here, so the length decides: 1.2.0 is not lower than 1.2,
    // and equal versions are not lower either.
    return a->size() < b->size();
}

// The two containers and the loading and terms labels must be bound before this runs, as they are
// used without a test. The progress label and its fill may be absent.
void PreloaderScene::Start() {
    App& app = App::Instance();
    logoContayner->SetActive(false);
    preloaderContayner->SetActive(true);
    Prefs& prefs = Prefs::Instance();
    if (prefs.GetInt("first_clear_directory") == 0) {
        prefs.SetInt("first_clear_directory", 1);
        // Only a first run clears the data folder: a store that lost its
        // values to a damaged file says nothing about the downloads.
        if (prefs.StartedAfterDamage())
            Log::Warn("PreloaderScene: the preferences were damaged; the downloads are kept");
        else
            DownloadManager().DeleteAllData();
    }
    loadingLabel->SetText(ScreenText::Localized("splash_screen:loading"));
    termsLabel->SetText(ScreenText::Localized("splash_screen:terms"));
    if (progressLabel) progressLabel->SetText("");
    if (progressFill) progressFill->Rect().anchorMax.x = 0.0f;
    // An account kept from an earlier run skips the sign-in screen. Otherwise nothing more happens
    // here until a sign-in button reaches InitFetchFlow.
    if (isLogged()) {
        StartChain();
    } else {
        Log::Info("PreloaderScene: sign-in screen");
        logoContayner->SetActive(true);
        preloaderContayner->SetActive(false);
    }
    // Stands apart from the sign-in branch: the event is logged once for a preference store,
    // whether or not anyone is signed in.
    if (prefs.GetInt("FirstInteraction") == 0) {
        prefs.SetInt("FirstInteraction", 1);
        AnalyticsSink::Standard().LogEvent("first_interaction");
    }
}

void PreloaderScene::InitFetchFlow() {
    // Asks the account service again instead of relying on the caller, because the chain needs a
    // signed-in account for its profile step.
    if (!isLogged()) {
        Log::Info("not Logged");
        return;
    }
    StartChain();
}

// Static, since the sign-in buttons hold no pointer to this component; it is found by its tag. The
// spinner is removed first, so it closes even when no loading scene is found.
void PreloaderScene::ContinueAfterSignIn() {
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader, 0.0f);
    View* holder = Scenes::Main().FindWithTag("preloader");
    if (auto* preloader = holder ? holder->GetComponent<PreloaderScene>() : nullptr) {
        preloader->InitFetchFlow();
    } else {
        Log::Error("sign-in: no loading scene to continue in");
    }
}

// The sign-out has to come before the load: the new scene's Start asks isLogged, and an account
// still signed in would send it straight into the chain again.
void PreloaderScene::LogOut() {
    SocialLogin::Forget();
    if (auto auth = Auth::DefaultInstance()) auth->SignOut();
    Log::Info("PreloaderScene: signed out");
    Scenes::Main().Load("Preloader");
}

void PreloaderScene::SetProgress(const std::string& step) {
    progress.push_back(step);
    // The percentage comes from the number of names collected, so kStepCount must match the number
    // of steps in the chain. A seventh step would put 117% on the label, while the bar is held at
    // full width.
    const int percent = Percent(progress.size());
    if (progressLabel) progressLabel->SetText(std::to_string(percent) + "%");
    if (progressFill)
        progressFill->Rect().anchorMax.x = std::min(1.0f, static_cast<float>(percent) / 100.0f);
}

void PreloaderScene::StartChain() {
    // A second sign-in press while the first chain runs must not start
    // another chain beside it.
    if (chainStarted_) {
        Log::Info("PreloaderScene: the loading chain is already running");
        return;
    }
    // Nothing in this class clears the flag, not even a failed step. A retry works by loading the
    // scene again, whose new component starts with false.
    chainStarted_ = true;
    logoContayner->SetActive(false);
    preloaderContayner->SetActive(true);
    progress.clear();
    stepSeconds.clear();
    LoadConfig();
}

// There is one slot for the running step, so only one step can be timed at a time. Work that runs
// beside the chain, such as LookUpIp, must not call Begin or it would spoil the current step's
// time.
void PreloaderScene::Begin(const std::string& step) {
    currentStep_ = step;
    stepStart_ = Now();
}

void PreloaderScene::Done() {
    stepSeconds.push_back({currentStep_, Now() - stepStart_});
}

// Returns void so that callbacks can leave with `return Fail(...)`. Done is not called, so a
// failed step has no entry in stepSeconds.
void PreloaderScene::Fail(const std::string& step, const std::string& why) {
    Log::Error("loading step " + step + " failed: " + why);
    if (!PopupsManager::ShowPopup(PopupsManager::Type::PopupError, {{"type", "NoInternet"}}))
        Log::Warn("PreloaderScene: no error popup could open");
}

// The version check belongs to this first step, so a version that is refused gets no further than
// the configuration.
void PreloaderScene::LoadConfig() {
    Log::Info("start load config");
    Begin("config");
    // The scene may be unloaded before the answer comes. Every step that continues the chain takes
    // such a token and tests it first, so a late answer neither touches a dead component nor
    // starts the next step.
    Lifetime::Token alive = lifetime_.Watch();
    App::Instance().config->fech([this, alive](bool status) {
        if (alive.Expired()) return;
        if (!status) return Fail("config", "the configuration could not be read");
        const std::string required = App::Instance().config->version.GetVersion();
        const auto lower = IsLower(TS_VERSION, required);
        // The comparison has three outcomes: `!lower` asks whether there is a result at all,
        // `*lower` below asks what it is. Confusing the two would treat an unreadable version as a
        // current one or the reverse.
        if (!lower) {
            // Not a connection fault: starting over would meet the same text.
            Log::Error("PreloaderScene: the version " + std::string(TS_VERSION) +
                       " cannot be compared with the required \"" + required +
                       "\"; the loading stops");
            PopupsManager::ShowPopup(PopupsManager::Type::PopupError, {{"type", "ForceUpdate"}});
            return;
        }
        if (*lower) {
            Log::Warn("PreloaderScene: version " + std::string(TS_VERSION) + " is below " +
                      required + "; an update is needed");
            PopupsManager::ShowPopup(PopupsManager::Type::PopupError, {{"type", "ForceUpdate"}});
            return;
        }
        Done();
        SetProgress("config");
        LoadServerTime();
    });
}

void PreloaderScene::LoadServerTime() {
    Begin("server_time");
    auto functions = Functions::DefaultInstance();
    if (!functions) return Fail("server_time", "no cloud functions");
    Lifetime::Token alive = lifetime_.Watch();
    functions->Call("getServerTime", nullptr,
                    [this, alive](const CloudResult& result, const nlohmann::json& value) {
                        if (alive.Expired()) return;
                        if (!result.Succeeded())
                            return Fail("server_time", "getServerTime " + result.Describe());
                        // A string or a fraction is refused here, because get<std::int64_t> would
                        // throw on the one and cut the other.
                        if (!value.is_number_integer())
                            return Fail("server_time",
                                        "getServerTime answered no whole number: " + value.dump());
                        Done();
                        SetProgress("server_time");
                        // Set before LoadUser, so the profile step and all later ones already find
                        // the server's time.
                        App::Instance().SetServerTime(value.get<std::int64_t>());
                        LoadUser();
                    });
}

void PreloaderScene::LoadUser() {
    Begin("user");
    auto auth = Auth::DefaultInstance();
    // Asked anew, because the session may have ended since the chain began; the profile is fetched
    // by this account's id.
    auto account = auth ? auth->CurrentUser() : std::nullopt;
    if (!account) return Fail("user", "nobody is signed in");
    Lifetime::Token alive = lifetime_.Watch();
    App::Instance().user->fech(account->userId, [this, alive](bool succes) {
        if (alive.Expired()) return;
        // Runs for either outcome of the profile fetch, as it stands before the test of `succes`.
        FacebookDownloader::RefreshIfSocial();
        if (!succes) return Fail("user", "the profile could not be read or created");
        Done();
        SetProgress("user");
        // Only LoadGames carries the chain on. The address lookup is not waited for, and neither
        // it nor the picture clean-up can stop the loading.
        LoadGames();
        LookUpIp();
        DownloadManager().DeleteImg(App::Instance().user->img);
    });
}

void PreloaderScene::LookUpIp() {
    const std::string url =
        CloudConnection::Default()->Resolve(Settings::Instance().GetString("ipEchoUrl", "/ip"));
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 10.0;
    // The callback captures nothing and needs no lifetime token: it may outlive this scene and
    // reaches the user only through App, after asking whether App still exists. Any failure leaves
    // the earlier address in place.
    HttpClient::Shared().Send(std::move(request), [](HttpResponse response) {
        if (!response.Ok()) {
            Log::Warn("ip lookup failed: " + response.Describe());
            return;
        }
        auto address = ReadAddress(response.body);
        if (!address) {
            Log::Warn("ip lookup answered no address; the last one stays");
            return;
        }
        if (App::Exists()) App::Instance().user->ip = *address;
    });
}

void PreloaderScene::LoadGames() {
    Begin("games");
    Lifetime::Token alive = lifetime_.Watch();
    // The step is complete only with a true status; a false one leaves the percentage at the 50
    // reached with the profile.
    App::Instance().gameManager->fech([this, alive](bool status) {
        if (alive.Expired()) return;
        if (!status) return Fail("games", "the game catalogue could not be read");
        Done();
        SetProgress("games");
        LoadIslands();
    });
}

void PreloaderScene::LoadIslands() {
    Begin("islands");
    Lifetime::Token alive = lifetime_.Watch();
    App::Instance().islandManager->fech([this, alive](bool status) {
        if (alive.Expired()) return;
        if (!status) return Fail("islands", "the island catalogue could not be read");
        Done();
        SetProgress("islands");
        LoadDefaultAvatars();
        // Started beside the avatar download; its outcome is not awaited and does not count
        // towards the percentage.
        App::Instance().tournamentManager->CheckTournaments();
    });
}

void PreloaderScene::LoadDefaultAvatars() {
    Begin("default_avatars_zip");
    Lifetime::Token alive = lifetime_.Watch();
    // The reported success flag is ignored: what counts is whether the given path exists. The
    // error_code form of exists keeps a file system error from throwing out of the callback.
    DownloadManager().downloadDefaultAvatarsZip(
        [this, alive](bool, const std::string& path) {
            if (alive.Expired()) return;
            std::error_code ec;
            if (path.empty() || !std::filesystem::exists(path, ec)) {
                Log::Error("NOT EXIST " + path);
                return Fail("default_avatars_zip", "the default avatars did not arrive");
            }
            Done();
            SetProgress("default_avatars_zip");
            Finish();
        },
        [](float) {});
}

void PreloaderScene::Finish() {
    std::string summary = "loading chain:";
    // Seconds become whole milliseconds by cutting, so 0.2567 s is written as 256 ms.
    for (const auto& [step, seconds] : stepSeconds)
        summary += " " + step + " " + std::to_string(static_cast<int>(seconds * 1000.0)) + " ms";
    Log::Info(summary);
    // The bar stays at 100% during this second. The function captures nothing of this component
    // and works through App and Scenes alone.
    StartRoutine(AfterRealSecond([] {
        App::Instance().statisticsManager->UpdateUser();
        Scenes::Main().Load("Main");
    }));
}

}  // namespace twinsight
