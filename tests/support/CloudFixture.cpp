/*
 * Runs a complete cloud for one test: the constructor hooks up log capture, then Start() brings up
 * the server, seeds it, builds clients on one shared connection and signs up an account. Each of
 * these steps needs the one before it, and the first failure is kept in error_ instead of being
 * thrown, so tests check Ok() first. Answers to client calls arrive through the main dispatcher,
 * which is why the blocking helpers pump it with RunUntil() until a callback has set a local flag.
 * The destructor undoes the set-up: clients are cancelled, replaced defaults are handled, the
 * server stops and the dispatcher is drained.
 */
#include "CloudFixture.h"

#include <fstream>
#include <random>
#include <thread>

#include "TestLogs.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/Functions.h"
#include "platform/cloud/Storage.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/Log.h"

namespace twinsight::testing {

namespace {

// Creates missing parent folders first, since an output stream does not. Binary mode keeps the
// bytes as given on every platform, and an existing file is replaced.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Draws straight from the random device, so there is no seed to repeat between processes that run
// at once. Both bounds are inclusive.
std::string RandomSuffix() {
    std::random_device rd;
    return std::to_string(std::uniform_int_distribution<uint64_t>(0, 1'000'000'000'000ULL)(rd));
}

}  // namespace

CloudFixture::CloudFixture() : CloudFixture(Options{}) {}

CloudFixture::CloudFixture(Options options) : options_(std::move(options)) {
    // The game's log lines while the fixture lives are kept for the
    // end-of-suite check that no secret reached a log.
    logSink_ =
        Log::AddSink([](Log::Level, const std::string& line) { TestLogs::Append("game", line); });
    // Comes after the sink is added, so that lines logged during start-up and sign-up are kept
    // too. The defaults are installed only if everything in Start() succeeded.
    Start();
    if (Ok() && options_.installDefaults) InstallAsDefaults();
}

CloudFixture::~CloudFixture() {
    Log::RemoveSink(logSink_);
    // Clients first, so nothing of theirs answers into a stopped server.
    for (auto& [name, db] : databases_) db->CancelAll();
    // These three are null when Start() gave up before it built the clients.
    if (auth_) auth_->CancelAll();
    if (storage_) storage_->CancelAll();
    if (functions_) functions_->CancelAll();
    if (installed_) {
        // The database addresses are set to null because no earlier instance was saved for them;
        // the connection and the three services below get their saved predecessors back.
        for (const auto& url : installedUrls_) Database::SetInstance(url, nullptr);
        CloudConnection::SetDefault(previousConnection_);
        twinsight::Auth::SetDefaultInstance(previousAuth_);
        twinsight::Storage::SetDefaultInstance(previousStorage_);
        twinsight::Functions::SetDefaultInstance(previousFunctions_);
    }
    if (server_) server_->Stop();
    // Cancellations posted above must not reach a later test.
    Dispatcher::Main().RunPending();
}

void CloudFixture::WriteSmallContent(const std::filesystem::path& dir) {
    // Lists are spelled with json::array() because the library reads a brace list made of pairs
    // that start with a string as an object.
    nlohmann::json config = {
        {"config",
         {{"facebook_prize_value", 150},
          {"version", {{"ios", "1.0.0"}, {"android", "1.0.0"}}},
          {"tournament",
           {{"rewards", {{"place_1", {{"coins", 500}}}, {"place_2", {{"coins", 300}}}}}}}}},
        {"games_v1",
         {{"default", nlohmann::json::array({{{"id", 0}, {"rounds", nlohmann::json::array()}}})}}},
        {"islands_v2",
         nlohmann::json::array({{{"name", "island_0"}, {"range", {{"from", 0}, {"to", 4}}}}})}};
    WriteFile(dir / "db" / "config.json", config.dump(2));
    // The explicit length 12 is four escaped bytes plus the eight characters of "tiny-cat"; change
    // it together with the literal.
    WriteFile(dir / "storage" / "users_images" / "default" / "cat.jpg",
              std::string("\xFF\xD8\xFF\xE0tiny-cat", 12));
    WriteFile(dir / "storage" / "levels" / "hello.txt", "hello from storage\n");
    // Both bots name the picture written above, with a star where the stored path has its last
    // slash.
    nlohmann::json roster = {
        {"opponents", nlohmann::json::array({{{"img", "users_images/default*cat.jpg"},
                                              {"name", "Bot One"},
                                              {"uuid", "bot-1"},
                                              {"gender", 0}},
                                             {{"img", "users_images/default*cat.jpg"},
                                              {"name", "Bot Two"},
                                              {"uuid", "bot-2"},
                                              {"gender", 1}}})}};
    WriteFile(dir / "resources" / "Jsons" / "opponents.json", roster.dump(2));
}

void CloudFixture::Start() {
    twinsight::cloud::CloudServerOptions so;
    so.host = "127.0.0.1";
    // Port 0 lets the system choose a free port, so tests running in parallel do not compete for
    // one. The clients take the real address from BaseUrl() once the server is up.
    so.port = 0;
    so.storeDir = dir_.path() / "store";
    so.workerThreads = 16;
    so.keepAliveSeconds = 0.5;
    so.maintenanceSeconds = 0;
    so.logRequests = false;
    // Kept for the end-of-suite check that no secret reached a log.
    so.logSink = [](const std::string& line) { TestLogs::Append("cloud", line); };
    so.fullSync = false;
    // The first Facebook identity and the Apple one share an e-mail under different ids, while the
    // second Facebook identity differs in both.
    so.identities = {{"facebook.com", kFacebookToken, "fb-tester", "Tess", "tess@example.com"},
                     {"facebook.com", kOtherFacebookToken, "fb-other", "Otto", "otto@example.com"},
                     {"apple.com", kAppleToken, "apple-tester", "Tess", "tess@example.com"}};
    if (options_.manualServerClock) {
        // Fixture and server hold the same clock object, so what a test changes through
        // ServerClock() is what the server reads.
        clock_ = std::make_shared<ManualClock>(1767225600.0);
        so.clock = clock_;
    }
    // Runs after every default above is set, so it can override any of them, and before the server
    // is built from the options.
    if (options_.tune) options_.tune(so);
    server_ = std::make_unique<twinsight::cloud::CloudServer>(so);
    std::string why;
    if (!server_->Start(&why)) {
        error_ = "cloud did not start: " + why;
        return;
    }
    std::filesystem::path content = options_.contentDir;
    if (content.empty()) {
        content = dir_.path() / "content";
        WriteSmallContent(content);
    }
    if (!server_->Seed(content, &why)) {
        error_ = "seed failed: " + why;
        return;
    }
    connection_ = std::make_shared<CloudConnection>(server_->BaseUrl());
    connection_->SetTimeoutSeconds(kPatienceSeconds);
    // An idle kept-alive connection would hold the server's stop for its
    // keep-alive time; test clouds stop after every test.
    connection_->SetReuseConnections(false);
    // All clients use one connection, so the token gained by the sign-up below also serves
    // storage, functions and the databases.
    auth_ = std::make_shared<HttpAuth>(connection_);
    storage_ = std::make_shared<HttpStorage>(connection_);
    functions_ = std::make_shared<HttpFunctions>(connection_);
    // Without sign-in the user id and e-mail stay empty and no secret is recorded.
    if (!options_.signIn) return;

    email_ = "tester-" + RandomSuffix() + "@example.com";
    bool done = false;
    CloudResult result;
    auth_->CreateUserWithEmailAndPassword(
        email_, password_, [&](const CloudResult& r, const std::optional<AuthUser>& user) {
            result = r;
            if (user) userId_ = user->userId;
            done = true;
        });
    // A time-out and a refused sign-up get different messages. A success without a user id counts
    // as a failure too, because tests build database paths from UserId().
    if (!RunUntil([&] { return done; })) {
        error_ = "sign-up of the test account did not complete";
    } else if (!result.Succeeded() || userId_.empty()) {
        error_ = "sign-up of the test account " + result.Describe();
    }
    // The log check needs the exact values to look for, and the new account's token is not there
    // before the sign-up has run.
    TestLogs::RecordSecret(password_);
    TestLogs::RecordSecret(connection_->IdToken());
}

std::string CloudFixture::BaseUrl() const {
    return server_ ? server_->BaseUrl() : std::string();
}

// Gives the same client for the same name each time, so Users() and the installed default "users"
// are one object. Clients made here stay in databases_, where the destructor finds them to cancel.
std::shared_ptr<HttpDatabase> CloudFixture::DatabaseFor(const std::string& instance) {
    for (auto& [name, db] : databases_)
        if (name == instance) return db;
    auto db = std::make_shared<HttpDatabase>(connection_, instance);
    databases_.emplace_back(instance, db);
    return db;
}

void CloudFixture::InstallAsDefaults() {
    // A second call must do nothing: it would save this fixture's own clients as the previous
    // ones, and the destructor would then put those back.
    if (installed_ || !connection_) return;
    installed_ = true;
    previousConnection_ = CloudConnection::Default();
    CloudConnection::SetDefault(connection_);
    for (const char* name : {"config", "users", "statistics"}) {
        auto db = DatabaseFor(name);
        // Registers each database under three spellings, for example "config", "/db/config" and
        // BaseUrl() + "/db/config". With three names that makes nine entries for the destructor to
        // clear.
        for (const std::string& url :
             {std::string(name), "/db/" + std::string(name), BaseUrl() + "/db/" + name}) {
            Database::SetInstance(url, db);
            installedUrls_.push_back(url);
        }
    }
    // The old instances have to be read before the calls below replace them.
    previousAuth_ = twinsight::Auth::DefaultInstance();
    previousStorage_ = twinsight::Storage::DefaultInstance();
    previousFunctions_ = twinsight::Functions::DefaultInstance();
    twinsight::Auth::SetDefaultInstance(auth_);
    twinsight::Storage::SetDefaultInstance(storage_);
    twinsight::Functions::SetDefaultInstance(functions_);
}

// Uses a separate connection so that this sign-up does not replace the test account's token on the
// fixture's own. The result belongs to the caller, as the fixture keeps no copy; it is empty when
// the sign-up fails or gets no answer in time.
std::optional<CloudFixture::OtherUser> CloudFixture::CreateOtherUser(const std::string& email) {
    OtherUser other;
    other.connection = std::make_shared<CloudConnection>(BaseUrl());
    other.connection->SetReuseConnections(false);
    other.connection->SetTimeoutSeconds(kPatienceSeconds);
    auto auth = std::make_shared<HttpAuth>(other.connection);
    bool done = false;
    auth->CreateUserWithEmailAndPassword(
        email, "other-password-1", [&](const CloudResult& r, const std::optional<AuthUser>& user) {
            if (r.Succeeded() && user) other.userId = user->userId;
            done = true;
        });
    if (!RunUntil([&] { return done; }) || other.userId.empty()) return std::nullopt;
    other.users = std::make_shared<HttpDatabase>(other.connection, "users");
    return other;
}

// Each round pumps, then tests `done`, then looks at the deadline, so even with zero seconds
// pending work runs once and its result counts. Callbacks run inside RunPending() on the calling
// thread, so the flags they set need no lock. The steady clock keeps changes of the system time
// from stretching or cutting the wait.
bool CloudFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        Dispatcher::Main().RunPending();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CloudFixture::RunFor(double seconds) {
    // The condition never holds, so this pumps for the whole time.
    RunUntil([] { return false; }, seconds);
}

CloudResult CloudFixture::Write(const DatabaseReference& ref, const nlohmann::json& value) {
    // The optional doubles as the "answered" flag: it is filled only by the callback, with a
    // success or a failure alike.
    std::optional<CloudResult> result;
    ref.SetValue(value, [&](const CloudResult& r) { result = r; });
    if (!RunUntil([&] { return result.has_value(); }))
        return CloudResult::Failure(CloudErrorKind::Timeout, CloudResult::kCodeTimeout,
                                    "no answer in the test's time");
    return *result;
}

std::optional<nlohmann::json> CloudFixture::Read(const DatabaseReference& ref) {
    std::optional<CloudResult> result;
    nlohmann::json value;
    ref.GetValue([&](const CloudResult& r, const DataSnapshot& s) {
        result = r;
        // Copied out here because the snapshot is only a reference handed to the callback.
        value = s.Value();
    });
    if (!RunUntil([&] { return result.has_value(); }) || !result->Succeeded()) return std::nullopt;
    return value;
}

}  // namespace twinsight::testing
