/*
 * Exercises HttpClient against a real HTTP server running inside the test process, so status
 * codes, time-outs, downloads and streams cross actual sockets. SendSync returns its answer
 * directly, whereas Get, Download and Stream deliver through the main Dispatcher and make no
 * visible progress unless the test pumps it with PumpUntil. The /hang and /events routes stay open
 * until the server is destroyed, which gives time-outs and cancellation something to interrupt.
 * Failures are expected as an HttpError in the response, not as exceptions.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Dispatcher.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// A cpp-httplib server on 127.0.0.1 with a random port and a few routes.
class LocalServer {
  public:
    // Routes are registered before the listening thread starts, so no request can meet a
    // half-filled table.
    LocalServer() {
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The digits in the path become the status: /status/404 answers 404, with the same
            // JSON body for each code.
            res.status = std::stoi(req.matches[1]);
            res.set_content(R"({"error": "no"})", "application/json");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            // Method, body and X-Echo are joined by single spaces, so an empty body leaves two in
            // a row, as in "DELETE  e".
            res.set_content(req.method + " " + req.body + " " + req.get_header_value("X-Echo"),
                            "text/plain");
        };
        server_.Put("/echo", echo);
        server_.Patch("/echo", echo);
        server_.Post("/echo", echo);
        server_.Delete("/echo", echo);
        server_.Get("/bytes", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(Big(), "application/octet-stream");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/text");
        });
        // Answers only when the test ends; provokes time-outs without sleeping.
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate guards against spurious wake-ups and against a release that came
            // before the wait. Ten seconds is only the upper bound; the destructor normally ends
            // the wait sooner.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/event-stream", [this](size_t,
                                                                         httplib::DataSink& sink) {
                // The counter belongs to the server, not to the connection: the first stream
                // begins at 0 and a second one would go on from there.
                const std::string event = "event: put\ndata: " + std::to_string(sent_++) + "\n\n";
                if (!sink.write(event.data(), event.size())) return false;
                std::unique_lock<std::mutex> lock(mutex_);
                // Spaces the events about 20 ms apart, yet wakes at once on release. Returning
                // false then ends the stream, so the server thread can be joined.
                released_.wait_for(lock, std::chrono::milliseconds(20),
                                   [this] { return release_; });
                return !release_;
            });
        });
        server_.set_tcp_nodelay(true);  // no delayed-ACK stalls between header and body writes
        // Binding here and not in the thread means port_ is known before Url can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is lost on a server whose accept loop has not begun yet.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        {
            // Handlers still waiting are released before stop and join, or the join would last
            // until their own time limits ran out. The flag is set under the mutex so that a
            // handler between its check and its sleep cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static const std::string& Big() {
        // Built once; the initialisation of a local static is thread-safe, which matters because
        // server threads call this too.
        static const std::string data = [] {
            std::string bytes(300000, '\0');
            // The pattern repeats every 251 bytes, for example 0, 7, 14 and, at index 36, 252 %
            // 251 = 1. It contains zero bytes and values above 127, so code that treats the body
            // as a C string or as plain text would fail the comparison.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
            return bytes;
        }();
        return data;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<int> sent_{0};
};

// Runs the main dispatcher until `done` holds (bounded generously for a
// loaded machine). It naps when idle rather than spinning, which would take
// a core from the server and the client it waits for.
template <class Pred>
bool PumpUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        // Gives up with false, so a lost completion fails the caller's assertion instead of
        // hanging the run.
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (Dispatcher::Main().RunPending() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A port on 127.0.0.1 on which nothing listens: bound once, then closed.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads which one it was, in network
    // byte order.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string ReadAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Runs whatever an earlier test left in the shared dispatcher, so that it cannot run in the
    // middle of this one.
    void SetUp() override { Dispatcher::Main().RunPending(); }
    // Declared before the client and therefore destroyed after it: the client ends its requests
    // while the server still exists.
    LocalServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, MethodsBodiesHeadersAndStatusCodes) {
    struct Case {
        std::string method, path, body;
        int status;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"GET", "/text", "", 200, "hello"},
        {"GET", "/redirect", "", 200, "hello"},
        {"GET", "/status/404", "", 404, R"({"error": "no"})"},
        {"GET", "/status/500", "", 500, R"({"error": "no"})"},
        {"PUT", "/echo", R"({"a":1})", 200, R"(PUT {"a":1} e)"},
        {"PATCH", "/echo", R"({"b":2})", 200, R"(PATCH {"b":2} e)"},
        {"POST", "/echo", "pushed", 200, "POST pushed e"},
        {"DELETE", "/echo", "", 200, "DELETE  e"},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.url = server.Url(c.path);
        request.body = c.body;
        request.headers = {{"X-Echo", "e"}};
        const HttpResponse response = client.SendSync(request);
        // A 404 or 500 is a complete answer, so error stays None and the body is kept; only Ok()
        // turns false.
        EXPECT_EQ(response.error, HttpError::None)
            << c.method << " " << c.path << " " << response.Describe();
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(response.Ok(), c.status == 200);
        EXPECT_EQ(response.body, c.answer) << c.method << " " << c.path;
    }
    const HttpResponse text = client.SendSync({.url = server.Url("/text")});
    // Header names are found regardless of case: the server sent X-Test.
    EXPECT_EQ(text.Header("x-TEST").value_or(""), "yes");
    const HttpResponse bytes = client.SendSync({.url = server.Url("/bytes")});
    EXPECT_EQ(bytes.Bytes().size(), LocalServer::Big().size());
    EXPECT_EQ(bytes.body, LocalServer::Big());
}

TEST_F(HttpClientTest, CompletionRunsOnTheUiThreadThroughTheDispatcher) {
    std::optional<HttpResponse> result;
    std::thread::id ranOn;
    // The callback writes to locals by reference, which holds because the test pumps until the
    // result has arrived.
    client.Get(server.Url("/text"), [&](HttpResponse response) {
        ranOn = std::this_thread::get_id();
        result = std::move(response);
    });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    // Compares with the test's thread, which is the one pumping the dispatcher. A callback run
    // directly on a network thread would fail here.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(result->body, "hello");
    EXPECT_EQ(client.ActiveCount(), 0u);
}

// Covers a refused connection, a time-out of 0.3 s on a route that holds its answer for up to 10
// s, and three requests rejected as BadUrl: a foreign scheme, a line break in a header value and a
// method containing a space.
TEST_F(HttpClientTest, FailuresAreReportedNeverThrownAndLogsHideQueries) {
    struct Case {
        std::string name;
        HttpRequest request;
        HttpError error;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    const std::vector<Case> cases = {
        {"refused", {.url = closed + "/x?auth=SECRET-TOKEN"}, HttpError::ConnectionRefused},
        {"timeout", {.url = server.Url("/hang"), .timeoutSeconds = 0.3}, HttpError::Timeout},
        {"scheme", {.url = "file:///etc/passwd"}, HttpError::BadUrl},
        {"header injection",
         {.url = server.Url("/text"), .headers = {{"X-A", "1\r\nX-B: 2"}}},
         HttpError::BadUrl},
        {"method", {.method = "GET /x", .url = server.Url("/text")}, HttpError::BadUrl},
    };
    // Has to exist before the first request, since the lines checked below are written while the
    // requests fail.
    Log::Capture capture;
    for (const auto& c : cases) {
        const HttpResponse response = client.SendSync(c.request);
        EXPECT_EQ(response.error, c.error) << c.name << ": " << response.Describe();
        EXPECT_FALSE(response.Ok()) << c.name;
    }
    // The refused URL carried ?auth=..., and the logged one must stop at the path.
    EXPECT_TRUE(capture.Contains("http: GET " + closed + "/x failed: connection refused"));
    for (const auto& line : capture.Lines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    // User name, password, query and fragment are removed; scheme, host, port and path stay.
    EXPECT_EQ(HttpClient::RedactUrl("https://user:pw@host:1/a/b?auth=t#f"), "https://host:1/a/b");
}

TEST_F(HttpClientTest, DownloadReportsProgressAndMovesTheFileIntoPlaceOnlyOnSuccess) {
    testing::TempDir dir;
    const auto target = dir / "levels" / "game_1.zip";
    std::vector<int64_t> received;
    std::optional<HttpResponse> result;
    client.Download(
        server.Url("/bytes"), target, [&](int64_t now, int64_t) { received.push_back(now); },
        [&](HttpResponse response) { result = std::move(response); });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Ok()) << result->Describe();
    EXPECT_EQ(ReadAll(target), LocalServer::Big());
    ASSERT_FALSE(received.empty());
    // Progress may come in any number of steps, so only the order and the final value, 300000, are
    // fixed.
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_EQ(received.back(), static_cast<int64_t>(LocalServer::Big().size()));

    // A failed download leaves neither the target nor a temp file behind, and
    // an existing file of the same name is kept.
    const auto missing = dir / "levels" / "game_2.zip";
    // The error page has a body too, but it must not be saved under the target name.
    EXPECT_EQ(client.SendSync({.url = server.Url("/status/404"), .downloadTo = missing}).status,
              404);
    EXPECT_EQ(
        client.SendSync({.url = server.Url("/hang"), .timeoutSeconds = 0.3, .downloadTo = target})
            .error,
        HttpError::Timeout);
    EXPECT_EQ(ReadAll(target), LocalServer::Big());
    // Listing the whole folder also reveals temporary files under unknown names, which a check of
    // the two targets would miss.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "levels"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game_1.zip"});

    // No folder can be created below /proc, so the request fails on the file side although the
    // server answers.
    const HttpResponse unwritable =
        client.SendSync({.url = server.Url("/text"), .downloadTo = "/proc/x/y.zip"});
    EXPECT_EQ(unwritable.error, HttpError::File);
}

TEST_F(HttpClientTest, StreamHandsOverChunksUntilCancelled) {
    std::string received;
    std::optional<HttpResponse> result;
    const auto id = client.Stream(
        server.Url("/events"), {}, [&](std::string_view chunk) { received += chunk; },
        [&](HttpResponse response) { result = std::move(response); });
    // Searches the collected text because a chunk need not match one event. Finding number 2 means
    // at least three events have arrived.
    ASSERT_TRUE(PumpUntil([&] { return received.find("data: 2\n\n") != std::string::npos; }));
    // With position 0, rfind matches only at the start, so this checks that the first event was
    // not lost.
    EXPECT_EQ(received.rfind("event: put\ndata: 0\n\n", 0), 0u);
    client.Cancel(id);
    // Taken right after Cancel. Pumping then continues until the completion arrives, so a chunk
    // still queued in the dispatcher would show up as a difference.
    const std::string atCancel = received;
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, HttpError::Cancelled);
    EXPECT_EQ(received, atCancel);  // nothing delivered after Cancel returned
    EXPECT_EQ(client.ActiveCount(), 0u);
    client.Cancel(id);  // a finished id is ignored
}

TEST(HttpClientShutdown, DestructorCancelsOpenRequestsAndJoins) {
    LocalServer server;
    std::atomic<int> cancelled{0};
    {
        HttpClient client;
        for (int i = 0; i < 3; ++i) {
            // Nothing pumps the dispatcher in this test, so completions must not be posted to it.
            // They may run on other threads, hence the atomic counter.
            HttpRequest request{.url = server.Url("/hang"), .postToMain = false};
            client.Send(request, [&](HttpResponse response) {
                if (response.error == HttpError::Cancelled) ++cancelled;
            });
        }
    }
    // The inner scope has destroyed the client by now, so all three completions must already have
    // run, without further waiting.
    EXPECT_EQ(cancelled.load(), 3);
}

}  // namespace
}  // namespace twinsight
