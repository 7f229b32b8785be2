/*
 * Builds the parts of a running cloud around one tree store and runs their life cycle. Start opens
 * the store, binds the HTTP server and then begins the periodic maintenance thread; Stop undoes
 * this with the store closed last. Seeding and the operator-token calls open the store themselves
 * when needed, so they work without a started server. Tree changes made by seeding go through the
 * shared write queue, while its reads go straight to the store.
 */
#include "CloudServer.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include "Accounts.h"
#include "CloudLog.h"
#include "Console.h"
#include "EventStreams.h"
#include "FileStorage.h"
#include "Functions.h"
#include "Metrics.h"
#include "PostgresTreeStore.h"
#include "PushKeys.h"
#include "RestServer.h"
#include "SqliteTreeStore.h"
#include "StoreReadiness.h"
#include "Tournaments.h"
#include "WriteQueue.h"
#include "platform/Clock.h"

namespace twinsight::cloud {

// The parts of a running cloud, built in dependency order.
class CloudServerImpl {
  public:
    // Members initialise in the order they are declared below, so each part may take references to
    // those above it. They get the member `options`, not the parameter `o`, which has been moved
    // from. The sign-in providers are made only in the body, so no part's constructor can count on
    // options.identityProviders.
    explicit CloudServerImpl(CloudServerOptions o)
        : options(std::move(o)),
          log(options.logSink),
          store(MakeStore(options)),
          writes(*store, streams, &metrics),
          storage((options.filesDir.empty() ? options.storeDir : options.filesDir) / "storage"),
          accounts(*store, writes, options),
          tournaments(*store, writes, pushKeys, options),
          functions(tournaments, options),
          console(*store, writes, options),
          readiness(*store),
          rest(RestServices{&options, store.get(), &writes, &streams, &accounts, &storage,
                            &functions, &pushKeys, &log, &metrics, &console, &readiness}) {
        // These callbacks capture `this`, so the object must stay at one address; CloudServer
        // holds it by unique_ptr.
        metrics.SetGauges([this] { return streams.Count(); },
                          [this] { return writes.QueueDepth(); });
        // Sign-in providers read the options they live in.
        options.identityProviders = std::make_shared<IdentityProviders>(options);
        // Tokens revoked by any process leave this one's cache too.
        writes.SetCommitObserver(
            [this](const std::vector<TreeWrite>& changed) { accounts.Forget(changed); });
    }

    // Static because it runs while the object is still being built. The storeUrl test here must
    // stay the same as in OpenStore, whose static_casts rely on it.
    static std::unique_ptr<TreeStore> MakeStore(const CloudServerOptions& o) {
        if (!o.storeUrl.empty()) return std::make_unique<PostgresTreeStore>();
        return std::make_unique<SqliteTreeStore>();
    }

    // Where the tree lives, for the log (never with a password).
    std::string StoreName() const {
        return options.storeUrl.empty() ? options.storeDir.string()
                                        : PostgresTreeStore::Redacted(options.storeUrl);
    }

    // Does nothing when the store is already open, so Start, Seed and the token calls can each
    // call it first. A failure leaves storeOpen false, and a later call tries again from the
    // beginning.
    bool OpenStore(std::string* error) {
        if (storeOpen) return true;
        // sodium_init returns 1 when the library was already initialised, so only a negative
        // result is a failure.
        if (sodium_init() < 0) {
            if (error) *error = "libsodium failed to start";
            return false;
        }
        // Needed with PostgreSQL too: storage files go under this folder when filesDir is empty.
        if (options.storeDir.empty()) {
            if (error) *error = "no store folder given";
            return false;
        }
        bool opened = false;
        if (!options.storeUrl.empty())
            opened = static_cast<PostgresTreeStore&>(*store).Open(
                {options.storeUrl, options.statementTimeoutMs, 5, options.storeConnections}, error);
        else
            opened = static_cast<SqliteTreeStore&>(*store).Open(options.storeDir / "tree.db",
                                                                options.fullSync, error);
        if (!opened) return false;
        // The queue starts only on an open store. If it cannot start, the store is closed again so
        // that storeOpen = false stays true to its state.
        if (!writes.Start(error)) {
            store->Close();
            return false;
        }
        storeOpen = true;
        return true;
    }

    // The write queue stops first, because it works on the store that is closed next.
    void CloseStore() {
        if (!storeOpen) return;
        writes.Stop();
        store->Close();
        storeOpen = false;
    }

    // With an interval of zero or less no thread is made, and passes happen only through
    // RunMaintenance.
    void StartMaintenance() {
        if (options.maintenanceSeconds <= 0) return;
        // Set before the thread exists, or its loop could see false and end at once.
        maintaining = true;
        maintenance = std::thread([this] {
            std::unique_lock<std::mutex> lock(maintenanceMutex);
            while (maintaining) {
                // Waiting comes first, so the first pass runs an interval after the start, not
                // during it. A spurious wake-up merely brings a pass forward.
                maintenanceWake.wait_for(lock,
                                         std::chrono::duration<double>(options.maintenanceSeconds));
                if (!maintaining) break;
                // The passes run unlocked so that StopMaintenance can clear the flag meanwhile;
                // the loop condition sees it after relocking, even though the notification found
                // nobody waiting.
                lock.unlock();
                tournaments.Maintain();
                accounts.PurgeExpired();
                lock.lock();
            }
        });
    }

    void StopMaintenance() {
        {
            // Without the lock the flag could change between the thread's check and its wait; the
            // notification would be lost and join would last up to a whole interval.
            std::lock_guard<std::mutex> lock(maintenanceMutex);
            maintaining = false;
        }
        maintenanceWake.notify_all();
        // Waits for a pass in progress. Not joinable when maintenance is off or already stopped,
        // so repeated calls are harmless.
        if (maintenance.joinable()) maintenance.join();
    }

    // Declaration order matters: destruction runs in reverse, so `rest` goes before the parts it
    // points to. Keep a part below everything its constructor takes.
    CloudServerOptions options;
    CloudLog log;
    Metrics metrics;
    std::unique_ptr<TreeStore> store;
    EventStreams streams;
    WriteQueue writes;
    FileStorage storage;
    PushKeys pushKeys;
    Accounts accounts;
    Tournaments tournaments;
    Functions functions;
    Console console;
    StoreReadiness readiness;
    RestServer rest;
    // Can be true while `started` is false, after seeding or a token call on a server that is not
    // serving.
    bool storeOpen = false;
    bool started = false;
    std::thread maintenance;
    std::mutex maintenanceMutex;
    std::condition_variable maintenanceWake;
    // Guarded by maintenanceMutex once the thread runs.
    bool maintaining = false;
};

namespace {
// The wall clock of a real deployment. Kept here (not the game's clock source)
// so the cloud library stands on its own.
class WallClock : public Clock {
  public:
    double UnixSeconds() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // Only differences between two readings mean anything; unlike the wall clock it never goes
    // backwards.
    double MonotonicSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Runs before the parts are built, so they and Seed can use options.clock without a null check.
CloudServerOptions Resolved(CloudServerOptions options) {
    if (!options.clock) options.clock = std::make_shared<WallClock>();
    return options;
}

// Reads DIR/db/<name>.json when present: true with *value null when absent,
// false with *error when unreadable or malformed.
bool ReadTree(const std::filesystem::path& file, nlohmann::json* value, std::string* error) {
    *value = nullptr;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Streaming from rdbuf leaves the state of `in` alone, so this catches a file that did not
    // open. An empty file gets past it and is refused as malformed JSON below.
    if (!in && !in.eof()) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    *value = nlohmann::json::parse(text.str(), nullptr, false);
    std::string why;
    // Parsing runs with exceptions off and marks bad input as discarded; that is tested first, so
    // the key check sees only parsed values.
    if (value->is_discarded() || !TreePath::ValidateValueKeys(*value, &why)) {
        if (error) *error = file.string() + ": " + (value->is_discarded() ? "malformed JSON" : why);
        *value = nullptr;
        return false;
    }
    return true;
}
}  // namespace

CloudServer::CloudServer(CloudServerOptions options)
    : impl_(std::make_unique<CloudServerImpl>(Resolved(std::move(options)))) {}

// Stop joins the maintenance thread; destroying a std::thread that is still joinable would end the
// process.
CloudServer::~CloudServer() {
    Stop();
}

bool CloudServer::Start(std::string* error) {
    if (impl_->started) return true;
    if (!impl_->OpenStore(error)) return false;
    // A failed bind closes the store, even one that an earlier Seed had opened.
    if (!impl_->rest.Start(impl_->options.host, impl_->options.port, error)) {
        impl_->CloseStore();
        return false;
    }
    impl_->started = true;
    impl_->readiness.Start();
    // Must follow rest.Start: with port 0 the real port is known only once bound.
    impl_->options.identityProviders->SetBaseUrl(BaseUrl());
    impl_->StartMaintenance();
    impl_->log.Write("listening on " + BaseUrl() + ", store " + impl_->StoreName());
    return true;
}

int CloudServer::Port() const {
    return impl_->rest.Port();
}

std::string CloudServer::BaseUrl() const {
    std::string host = impl_->options.host == "0.0.0.0" ? "127.0.0.1" : impl_->options.host;
    return "http://" + host + ":" + std::to_string(Port());
}

// Maintenance and serving end before the store they use is closed. CloseStore runs even if the
// server never started, for a store opened by Seed or a token call.
void CloudServer::Stop() {
    if (!impl_) return;
    impl_->StopMaintenance();
    if (impl_->started) impl_->rest.Stop();
    impl_->readiness.Stop();
    impl_->started = false;
    impl_->CloseStore();
}

std::optional<std::string> CloudServer::IssueOperatorToken(std::string* error,
                                                           const std::string& name) {
    // A store opened here stays open until Stop or the destructor.
    if (!impl_->OpenStore(error)) return std::nullopt;
    return impl_->console.IssueToken(name, error);
}

std::optional<std::vector<OperatorToken>> CloudServer::ListOperatorTokens(std::string* error) {
    if (!impl_->OpenStore(error)) return std::nullopt;
    return impl_->console.ListTokens(error);
}

std::optional<std::string> CloudServer::RevokeOperatorToken(const std::string& idOrToken,
                                                            std::string* error) {
    if (!impl_->OpenStore(error)) return std::nullopt;
    return impl_->console.RevokeToken(idOrToken, error);
}

// Makes the same pass as the background thread, but on the caller's thread; does nothing while the
// store is closed.
void CloudServer::RunMaintenance() {
    if (!impl_->storeOpen) return;
    impl_->tournaments.Maintain();
    impl_->accounts.PurgeExpired();
}

std::string CloudServer::AnswerInProcess(const std::string& bytes, const std::string& remoteIp) {
    return impl_->rest.AnswerInProcess(bytes, remoteIp);
}

const CloudServerOptions& CloudServer::Options() const {
    return impl_->options;
}

// Reads and checks the JSON files before opening the store, then gathers the tree changes into a
// single request. Storage files are copied only after that request was applied.
bool CloudServer::Seed(const std::filesystem::path& contentDir, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        if (error) *error = "seed folder not found: " + contentDir.string();
        return false;
    }
    nlohmann::json config, users, statistics, roster;
    // An absent file comes back as null, and its step below is skipped.
    if (!ReadTree(contentDir / "db" / "config.json", &config, error) ||
        !ReadTree(contentDir / "db" / "users.json", &users, error) ||
        !ReadTree(contentDir / "db" / "statistics.json", &statistics, error) ||
        !ReadTree(contentDir / "resources" / "Jsons" / "opponents.json", &roster, error))
        return false;
    if (!roster.is_null() &&
        !(roster.is_object() && roster.contains("opponents") && roster["opponents"].is_array())) {
        if (error) *error = "opponents.json has no \"opponents\" list";
        return false;
    }
    // Their top-level keys are walked below, so a list or a plain value is refused; null stands
    // for an absent file.
    for (const auto* tree : {&users, &statistics})
        if (!tree->is_null() && !tree->is_object()) {
            if (error) *error = "users.json and statistics.json must hold objects";
            return false;
        }
    if (!impl_->OpenStore(error)) return false;

    TreeRequest request;
    // The empty path is the root, so the whole config tree is replaced, including keys the new
    // file lacks.
    if (!config.is_null())
        request.writes.push_back({TreeWrite::Kind::Set, "config", TreePath(), config});
    if (!roster.is_null())
        request.writes.push_back(
            {TreeWrite::Kind::Set, Tournaments::kRosterInstance, TreePath({"opponents"}), roster});
    // Other databases only gain what they lack; profiles are never touched.
    for (const auto& [instance, tree] :
         {std::pair<std::string, const nlohmann::json*>{"users", &users},
          std::pair<std::string, const nlohmann::json*>{"statistics", &statistics}}) {
        if (!tree->is_object()) continue;
        for (auto it = tree->begin(); it != tree->end(); ++it) {
            if (instance == "users" && it.key() == "users") continue;
            // A failed read ends seeding here, before anything has been written.
            auto current = impl_->store->Read(instance, TreePath({it.key()}), error);
            if (!current) return false;
            // If statistics.json holds a and b and the store already has a, only b is queued.
            if (current->is_null())
                request.writes.push_back(
                    {TreeWrite::Kind::Set, instance, TreePath({it.key()}), it.value()});
        }
    }
    // What the console shows of the content: where it came from and when.
    nlohmann::json seeded = {{"from", contentDir.string()},
                             {"at", static_cast<int64_t>(impl_->options.clock->UnixSeconds())},
                             {"config", nlohmann::json::array()},
                             {"files", 0}};
    if (config.is_object())
        for (auto it = config.begin(); it != config.end(); ++it)
            seeded["config"].push_back(it.key());
    if (!roster.is_null()) seeded["opponents"] = roster["opponents"].size();
    // A missing storage folder sets ec, so the loop does not run and the count stays 0.
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir / "storage", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) seeded["files"] = seeded["files"].get<int>() + 1;
    request.writes.push_back(
        {TreeWrite::Kind::Set, Tournaments::kRosterInstance, TreePath({"seeded"}), seeded});
    TreeOutcome outcome = impl_->writes.Apply(std::move(request));
    if (!outcome.applied) {
        if (error) *error = "seeding failed: " + outcome.error;
        return false;
    }
    if (!impl_->storage.Import(contentDir / "storage", error)) return false;
    impl_->log.Write("seeded from " + contentDir.string());
    return true;
}

}  // namespace twinsight::cloud
