#include "app/EmbeddedCloud.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/HttpAuth.h"
#include "platform/services/AppPaths.h"
#include "platform/services/LaunchOptions.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#ifdef TS_HAS_EMBEDDED_CLOUD
#include "CloudServer.h"
#else
namespace twinsight::cloud {
class CloudServer {};
}  // namespace twinsight::cloud
#endif

namespace twinsight {

namespace {

// What the store was last seeded from: size and time of the files that
// seeding reads, so new content is seeded again and the same content is not.
std::string ContentSignature(const std::filesystem::path& contentDir) {
    std::ostringstream out;
    for (const char* part : {"db/config.json", "db/users.json", "db/statistics.json",
                             "resources/Jsons/opponents.json"}) {
        std::error_code ec;
        const auto file = contentDir / part;
        auto size = std::filesystem::file_size(file, ec);
        if (ec) continue;
        // As a plain number: the file clock's count may be wider than any
        // the stream prints (128 bits in the browser build's library).
        const auto time = static_cast<long long>(
            std::filesystem::last_write_time(file, ec).time_since_epoch().count());
        out << part << ' ' << size << ' ' << time << '\n';
    }
    return out.str();
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "session-<host>_<port>.json": one session per cloud, never the URL's path.
std::string SessionName(const std::string& url) {
    std::string name;
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    for (size_t i = start; i < url.size() && url[i] != '/'; ++i) {
        char c = url[i];
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
    }
    return "session-" + name + ".json";
}

// The guest account's address is the device id at the guest mail domain
// (the sign-in screen's guest button). When the kept session belongs to
// such an account and this run had to make a new device id (its file lost
// or damaged), the session's id is taken back, so the guest button reaches
// the same account even once the session itself is refused.
void RecoverDeviceIdFrom(const std::string& sessionEmail) {
    const std::string domain = "@" + Settings::Instance().GetString("guestMailDomain");
    if (sessionEmail.size() <= domain.size() ||
        sessionEmail.compare(sessionEmail.size() - domain.size(), domain.size(), domain) != 0)
        return;
    AppPaths::RecoverDeviceId(sessionEmail.substr(0, sessionEmail.size() - domain.size()),
                              "the kept guest session");
}

// Points the default connection at the cloud and gives it an account client
// that keeps its session in `sessionFile`; a session kept from an earlier run
// is signed in again at once, so the first scene sees the player signed in.
void InstallClients(const std::string& baseUrl, const std::filesystem::path& sessionFile,
                    bool embedded) {
    auto connection = CloudConnection::Default();
    connection->SetBaseUrl(baseUrl);
    // A loopback connection costs next to nothing, while an idle kept-alive
    // one would hold the embedded server's stop (the game's exit) for the
    // server's keep-alive time.
    connection->SetReuseConnections(!embedded);
    auto auth = std::make_shared<HttpAuth>(connection, sessionFile);
    Auth::SetDefaultInstance(auth);
    // Read before the restore, which forgets a session the cloud refuses.
    RecoverDeviceIdFrom(auth->KeptSessionEmail());
    CloudResult restored = auth->RestoreSessionNow(embedded ? 10.0 : 3.0);
    if (restored.Succeeded()) {
        Log::Info("cloud: signed in again with the kept session");
    } else if (restored.code != CloudResult::kAuthUserNotFound) {
        Log::Warn("cloud: the kept session could not be restored: " + restored.Describe());
    }
}

}  // namespace

EmbeddedCloud::EmbeddedCloud() = default;

EmbeddedCloud::~EmbeddedCloud() {
    Stop();
}

EmbeddedCloud::Options EmbeddedCloud::FromLaunch(const LaunchOptions& launch) {
    Options o;
    o.cloudUrl = launch.cloud;
    o.root = AppPaths::Root();
    o.contentDir = TS_CONTENT_DIR;
    return o;
}

Status EmbeddedCloud::Start(const Options& options) {
    auto fail = [](std::string why) { return Status::Failure(std::move(why)); };
    if (!options.cloudUrl.empty()) {
        std::string url = options.cloudUrl;
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
            return fail("--cloud needs an http:// or https:// address, not \"" + url + "\"");
        while (!url.empty() && url.back() == '/') url.pop_back();
        baseUrl_ = url;
        InstallClients(baseUrl_, options.root / SessionName(baseUrl_), false);
        Log::Info("cloud: using " + baseUrl_);
        return Status::Ok();
    }
#ifdef TS_HAS_EMBEDDED_CLOUD
    cloud::CloudServerOptions so;
    so.host = "127.0.0.1";
    so.port = 0;
    so.storeDir = options.root / "cloud";
    so.workerThreads = 16;
    so.logRequests = false;
    so.logSink = [](const std::string& line) { Log::Info("cloud: " + line); };
    // Facebook and Apple sign in through the cloud's own development
    // identity provider, which lists the test identities below.
    so.devIdentityProvider = true;
    // The local Facebook and Apple layers sign in with test identities that
    // the cloud must know; both read them from the settings.
    nlohmann::json identities = Settings::Instance().Get("testIdentities");
    if (identities.is_array()) {
        for (const auto& id : identities) {
            if (!id.is_object()) continue;
            cloud::TestIdentity t;
            t.provider = id.value("provider", "");
            t.token = id.value("token", "");
            t.subject = id.value("subject", "");
            t.name = id.value("name", "");
            t.email = id.value("email", "");
            t.picture = id.value("picture", "");
            if (!t.provider.empty() && !t.token.empty() && !t.subject.empty())
                so.identities.push_back(t);
        }
    }
    server_ = std::make_unique<cloud::CloudServer>(so);
    SeedIfNeeded(options, so.storeDir);
    std::string why;
    if (!server_->Start(&why)) {
        server_.reset();
        return fail("the embedded cloud did not start: " + why);
    }
    baseUrl_ = server_->BaseUrl();
    InstallClients(baseUrl_, options.root / "session-embedded.json", true);
    Log::Info("cloud: embedded at " + baseUrl_);
    return Status::Ok();
#else
    return fail("this build has no embedded cloud; start the game with --cloud URL");
#endif
}

void EmbeddedCloud::SeedIfNeeded(const Options& options, const std::filesystem::path& store) {
#ifdef TS_HAS_EMBEDDED_CLOUD
    std::error_code ec;
    if (!std::filesystem::is_directory(options.contentDir, ec)) {
        Log::Warn("cloud: no generated content at " + options.contentDir.string() +
                  "; the cloud is not seeded");
        return;
    }
    const std::string signature = ContentSignature(options.contentDir);
    const auto marker = store / "seeded-from";
    if (std::filesystem::exists(marker, ec) && ReadText(marker) == signature) return;
    std::string why;
    if (!server_->Seed(options.contentDir, &why)) {
        Log::Error("cloud: seeding from " + options.contentDir.string() + " failed: " + why);
        return;
    }
    std::filesystem::create_directories(store, ec);
    // The server logs the seeding itself.
    std::ofstream(marker, std::ios::binary | std::ios::trunc) << signature;
#else
    (void)options;
    (void)store;
#endif
}

void EmbeddedCloud::Stop() {
#ifdef TS_HAS_EMBEDDED_CLOUD
    if (server_) {
        server_->Stop();
        server_.reset();
    }
#endif
}

}  // namespace twinsight
