#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IdentityProviders.h"

namespace twinsight {
class Clock;
}

namespace twinsight::cloud {

// One identity of the local social or Apple sign-in layer. The cloud accepts a
// credential when its token matches one of these; the subject becomes the
// provider's user id linked to an account. Test identities come from settings
// (or from a test), never from code.
struct TestIdentity {
    std::string provider;  // "facebook.com" or "apple.com"
    std::string token;     // the access token (social) or identity token (Apple)
    std::string subject;   // the provider's stable user id
    std::string name;      // first name shown by the social profile query
    std::string email;
    // The profile picture: a storage object name or a full address; empty for
    // a silhouette (no picture of its own).
    std::string picture;
};

// Everything a cloud deployment can tune. The defaults suit the embedded cloud.
struct CloudServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                    // 0: a random free port
    std::filesystem::path storeDir;  // database file, storage files; created when missing
    // A PostgreSQL store shared with other processes ("postgresql://USER@HOST:PORT/DB")
    // instead of the SQLite file in storeDir; storeDir then keeps only storage files.
    std::string storeUrl;
    // Where storage files go (empty: storeDir); processes sharing a
    // PostgreSQL store share this folder.
    std::filesystem::path filesDir;
    int statementTimeoutMs = 5000;  // PostgreSQL: bounds every statement and lock wait
    int storeConnections = 16;      // PostgreSQL: pooled reader connections
    // Threads that run requests (0: four per core). Connections and open event
    // streams live on event loops, one thread per core, and hold none of them.
    int workerThreads = 0;
    int eventThreads = 0;             // event loops (0: one per core)
    size_t maxEventStreams = 100000;  // open event streams at once
    size_t maxBodyBytes = 1 << 20;    // database and function bodies
    size_t maxUploadBytes = 2 << 20;  // storage uploads
    int64_t tokenLifetimeSeconds = 3600;
    int64_t refreshLifetimeSeconds = 60LL * 86400;
    double keepAliveSeconds = 15.0;  // idle time between event-stream keep-alives
    // Slow clients: the seconds a request's whole head may take, and the
    // least rate its body must keep (after as many seconds of grace); past
    // either the client is answered 408 and the connection ends.
    double requestHeadSeconds = 10.0;
    double minBodyBytesPerSecond = 1024;
    // The connections one client address may hold at once (0: any number);
    // past it a new one is answered 503 with Retry-After. Behind a balancer
    // every connection comes from the balancer's address: raise it there.
    int connectionsPerAddress = 1000;
    // Open files kept back for health checks (/probe, /ready) when
    // connections have taken all the others.
    int descriptorHeadroom = 32;
    size_t listenerQueueLimit = 4096;  // queued events before a slow listener is dropped
    // Tournaments.
    int64_t tournamentDurationSeconds = 86400;
    int tournamentPlayerLimit = 20;  // real players per tournament
    int tournamentBots = 10;         // roster bots placed in a new tournament
    int botMinPoints = 300;          // final points of a bot, drawn per bot in this range
    int botMaxPoints = 6000;
    double maintenanceSeconds = 30.0;  // real seconds between bot/expiry passes; 0: only on demand
    // The connectivity page and the marker text inside its first 80 characters.
    std::string probeMarker = "http://schema.org/WebPage";
    std::vector<TestIdentity> identities;
    // The bearer key of operators' push messages (PushTopics); empty: none accepted.
    std::string operatorKey;
    // Sign-in providers (IdentityProviders.h): the development identity
    // provider for Facebook and Apple with the test identities above, and
    // providers whose id tokens are accepted. The server makes
    // identityProviders itself.
    bool devIdentityProvider = false;
    std::vector<OidcProvider> oidcProviders;
    std::shared_ptr<IdentityProviders> identityProviders;
    // The server's clock (wall seconds); null uses the system clock.
    std::shared_ptr<Clock> clock;
    // Where log lines go (one per request); null writes to stderr. Set logRequests
    // false to keep only errors.
    std::function<void(const std::string&)> logSink;
    bool logRequests = true;
    // SQLite durability: true = an answered write survives a power loss (its
    // log is fsynced first), false = it survives a crash of the process only
    // (synchronous=NORMAL).
    bool fullSync = true;
    // The operator console may change users' records (config always).
    bool consoleEditsUsers = false;
    // Sign-in protection: the memory the argon2id password hashes (64 MiB
    // each) may take together; the sign-up and sign-in attempts one address
    // may make, and the failed sign-ins one account may take, per window
    // (0 turns a limit off).
    size_t hashMemoryBudgetBytes = size_t{128} << 20;
    int authAttemptsPerAddress = 300;
    int authFailuresPerAccount = 10;
    int64_t authWindowSeconds = 300;
};

class CloudServerImpl;

// One operator token as `twinsight-cloud operator-token --list` shows it: the
// token itself is never kept, only its hash, whose first characters name it.
struct OperatorToken {
    std::string id;       // the first 12 hex digits of the token's hash
    int64_t created = 0;  // Unix seconds
    std::string name;     // what the operator called it ("" when nothing)
};

// The backend in one object: the three databases (config, users, statistics)
// over a durable tree store, accounts, storage, callable functions and
// tournaments, served over HTTP on host:port. The game's embedded cloud, the
// `twinsight-cloud serve` command and every test fixture start exactly this.
//
// Protocol (all answers JSON unless noted; errors {"error": text} with 400,
// 401, 403, 404, 413 or 500; account errors add "code": 1, 10 or 14):
//  /db/<config|users|statistics>/<path>.json  GET, PUT, PATCH, POST, DELETE;
//      GET with "Accept: text/event-stream" streams put/patch/keep-alive events.
//  POST /auth/signUp, /auth/signInWithPassword  {"email","password"}; too many
//      attempts answer 429 with "retryAfter" (and the Retry-After header)
//  POST /auth/signInWithCredential  {"providerId","accessToken"|"idToken"[,"rawNonce"]}
//  POST /auth/link (Bearer) same body; POST /auth/delete (Bearer);
//  POST /auth/refresh {"refreshToken"}; GET /auth/account (Bearer)
//      answers {"idToken","refreshToken","expiresIn","localId","email","providers":[...]}
//  GET /storage/url/<path> -> {"url"}; GET /storage/o/<path> -> bytes;
//      PUT /storage/o/users_images/custom/<uid>.jpg (Bearer, owner only)
//  POST /functions/<name> {"data": ...} (Bearer) -> {"result": ...}
//  GET /identity/me ("Authorization: Bearer <social access token>") -> the
//      social profile of a test identity: {"id","first_name","email",
//      "picture":{"data":{"is_silhouette","url"}}}
//  GET /probe (HTML page with the marker), GET /ip (caller address, plain text)
//  GET /ready {"ready":true} while the store answers, else 503 with Retry-After
//  POST /push/<topic> (Bearer operator key) {"notification","data","link"};
//      GET /push/<topic> streams "subscribed" then one "message" event per message
// Every call but auth sign-in, /probe, /ip, push streams and storage downloads needs
// "Authorization: Bearer <idToken>".
class CloudServer {
  public:
    explicit CloudServer(CloudServerOptions options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens the store and starts serving. False (with *error) when the store
    // cannot be opened or the address cannot be bound.
    bool Start(std::string* error);
    // The bound port (the random one when options.port was 0); 0 before Start.
    int Port() const;
    // "http://127.0.0.1:PORT".
    std::string BaseUrl() const;
    // Ends every event stream, stops serving and closes the store. Idempotent.
    void Stop();
    // Loads a content folder: DIR/db/config.json replaces the config tree;
    // DIR/db/users.json and DIR/db/statistics.json add top-level children that
    // are absent (users' profiles are never touched); DIR/storage/** is copied
    // into storage; DIR/resources/Jsons/opponents.json becomes the bot roster.
    // Works before or after Start. False with *error on unreadable input;
    // nothing is changed then.
    bool Seed(const std::filesystem::path& contentDir, std::string* error);
    // A fresh operator token for the console at /console (its hash is
    // stored, with `name` to tell it by); works before Start. Nullopt with
    // *error when the store fails.
    std::optional<std::string> IssueOperatorToken(std::string* error, const std::string& name = "");
    // The operator tokens the store knows, oldest first.
    std::optional<std::vector<OperatorToken>> ListOperatorTokens(std::string* error);
    // Removes the operator token with this id (or whose id this begins
    // with, or which this is): every console call with it answers 401 from
    // then on, on every process of the store. The id removed; nullopt with
    // *error when none matches, several do, or the store fails.
    std::optional<std::string> RevokeOperatorToken(const std::string& idOrToken,
                                                   std::string* error);
    // Runs one maintenance pass now (bot points, tournament expiries and prizes,
    // expired tokens). Tests call it after moving their clock.
    void RunMaintenance();
    // Answers raw HTTP request bytes in this thread through the server's own
    // framing, parsing, routes and handlers, without a socket (the answers as
    // they would be sent; "" before Start). The request fuzz target feeds it.
    std::string AnswerInProcess(const std::string& bytes,
                                const std::string& remoteIp = "127.0.0.1");

    const CloudServerOptions& Options() const;

  private:
    std::unique_ptr<CloudServerImpl> impl_;
};

}  // namespace twinsight::cloud
