#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "CloudServer.h"
#include "platform/Clock.h"
#include "support/LoopbackPort.h"
#include "support/PostgresServer.h"
#include "support/TempDir.h"
#include "support/TestLogs.h"

namespace twinsight::cloud::testing {

// The answer of one request: status, raw body and the body as JSON (null when not JSON).
struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;
};

// The Reply of a call of the HTTP client (status 0 when none came).
inline Reply ReplyOf(const httplib::Result& r) {
    Reply reply;
    if (!r) return reply;
    reply.status = r->status;
    reply.body = r->body;
    reply.json = nlohmann::json::parse(r->body, nullptr, false);
    if (reply.json.is_discarded()) reply.json = nullptr;
    return reply;
}

// A signed-in account of a test.
struct Account {
    std::string uid;
    std::string token;
};

// Polls `done` every 5 ms until it holds or `within` (30 s) of real time
// pass (a loaded machine is slow; a passing test never waits that long);
// true when it held.
template <class Done>
bool PollUntil(Done done, std::chrono::seconds within = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using twinsight::testing::ConnectLoopback;

// Reads an event stream on a thread of its own until told to stop.
class StreamReader {
  public:
    StreamReader(int port, const std::string& path, const std::string& token) {
        thread_ = std::thread([=, this] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(5);
            httplib::Headers headers = {{"Accept", "text/event-stream"},
                                        {"Authorization", "Bearer " + token}};
            client.Get(path, headers, [&](const char* data, size_t n) {
                std::lock_guard<std::mutex> lock(mutex_);
                text_.append(data, n);
                return !stop_;
            });
            done_ = true;
        });
    }
    ~StreamReader() {
        Stop();
        thread_.join();
    }
    // Asks the reader to end at its next event (a keep-alive at the latest),
    // so that many readers end together rather than one after another.
    void Stop() { stop_ = true; }
    // Waits (bounded) until the stream holds `needle`; true when it does.
    bool WaitFor(const std::string& needle) {
        return PollUntil([&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return text_.find(needle) != std::string::npos;
        });
    }
    std::string Text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    std::atomic<bool> done_{false};

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> stop_{false};
};

// Sends bytes on a fresh connection to 127.0.0.1:port (from a thread of its
// own, while the answers are read) and returns everything the server answers
// until it closes the connection or no byte comes for `seconds`; *closed
// tells which. `later` goes on the same connection once the first answer's
// body is in, as a next request would.
inline std::string RawExchange(int port, const std::string& bytes, bool* closed = nullptr,
                               int seconds = 5, const std::string& later = "") {
    if (closed) *closed = false;
    int sock = ConnectLoopback(port);
    if (sock < 0) return "";
    timeval timeout{seconds, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::thread sender([&] {
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(sock, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
    });
    std::string answer;
    std::vector<char> buf(1 << 16);
    bool sentLater = later.empty();
    while (true) {
        ssize_t n = ::recv(sock, buf.data(), buf.size(), 0);
        if (n > 0) {
            answer.append(buf.data(), static_cast<size_t>(n));
            if (!sentLater && answer.find('}') != std::string::npos) {
                ::send(sock, later.data(), later.size(), MSG_NOSIGNAL);
                sentLater = true;
            }
            continue;
        }
        if (closed && (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))) *closed = true;
        break;
    }
    sender.join();
    ::close(sock);
    return answer;
}

// The two tree stores a cloud can run on; suites that must hold on both are
// parameterised by it.
enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// A real cloud on 127.0.0.1 (random port) over a temp store, with a manual
// clock, two test identities and the log lines captured. The store is SQLite
// unless Store() says PostgreSQL (a fresh database; the test is skipped where
// none can start) or UsePostgres() gave it one.
class CloudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpStore(Store());
        if (IsSkipped()) return;
        StartServer();
    }
    // The store the test's cloud runs on.
    virtual StoreKind Store() const { return StoreKind::Sqlite; }
    // Switches the next StartServer to a new database of the test
    // PostgreSQL server; false (the test should skip) when there is none.
    bool UsePostgres() {
        if (!twinsight::testing::PostgresServer::Shared().Ok()) return false;
        storeUrl_ = twinsight::testing::PostgresServer::Shared().NewDatabase();
        return !storeUrl_.empty();
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }
    // The test's store kind when it runs on both (see ParamCloudTest).
    void SetUpStore(StoreKind kind) {
        if (kind == StoreKind::Postgres && !UsePostgres())
            GTEST_SKIP() << "PostgreSQL cannot start here: "
                         << twinsight::testing::PostgresServer::Shared().Error();
    }

    virtual void Configure(CloudServerOptions&) {}

    // The options of the test's cloud; a second process of a shared store
    // starts with the same.
    CloudServerOptions MakeOptions() {
        CloudServerOptions options;
        options.storeDir = dir_.path() / "store";
        options.storeUrl = storeUrl_;
        options.clock = clock_;
        options.keepAliveSeconds = 0.2;
        options.maintenanceSeconds = 0;
        options.identities = {
            {"facebook.com", "fb-token-ann", "fb-ann", "Ann", "ann@example.com"},
            {"facebook.com", "fb-token-bob", "fb-bob", "Bob", "bob@example.com"},
            {"apple.com", "apple-token-cat", "apple-cat", "Cat", "cat@example.com"},
            {"facebook.com", "fb-token-dan", "fb-dan", "Dan", "dan@example.com",
             "avatars/dan.jpg"}};
        options.logSink = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
            twinsight::testing::TestLogs::Append("cloud", line);
        };
        Configure(options);
        return options;
    }

    void StartServer() {
        server_ = std::make_unique<CloudServer>(MakeOptions());
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
    }

    void RestartServer() {
        server_->Stop();
        server_.reset();
        StartServer();
    }

    Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& token = "", httplib::Headers headers = {}) {
        return SendTo(server_->Port(), method, path, body, token, std::move(headers));
    }
    Reply SendTo(int port, const std::string& method, const std::string& path,
                 const std::string& body = "", const std::string& token = "",
                 httplib::Headers headers = {}) {
        httplib::Client client("127.0.0.1", port);
        // Generous: a loaded machine hashing passwords for many tests is slow.
        client.set_read_timeout(30);
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto call = [&]() -> httplib::Result {
            if (method == "PUT") return client.Put(path, headers, body, "application/json");
            if (method == "PATCH") return client.Patch(path, headers, body, "application/json");
            if (method == "POST") return client.Post(path, headers, body, "application/json");
            if (method == "DELETE") return client.Delete(path, headers);
            return client.Get(path, headers);
        };
        return ReplyOf(call());
    }

    Account SignUp(const std::string& email, const std::string& password = "123456") {
        Reply r = Send("POST", "/auth/signUp",
                       nlohmann::json{{"email", email}, {"password", password}}.dump());
        EXPECT_EQ(r.status, 200) << r.body;
        if (r.status != 200) return {};
        for (const char* secret : {"idToken", "refreshToken"})
            twinsight::testing::TestLogs::RecordSecret(r.json[secret].get<std::string>());
        twinsight::testing::TestLogs::RecordSecret(password);
        return {r.json["localId"], r.json["idToken"]};
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    twinsight::testing::TempDir dir_;
    std::string storeUrl_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(1767225600.0);
    std::unique_ptr<CloudServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// A CloudTest run once on each store.
class ParamCloudTest : public CloudTest, public ::testing::WithParamInterface<StoreKind> {
  protected:
    StoreKind Store() const override { return GetParam(); }
};

}  // namespace twinsight::cloud::testing
