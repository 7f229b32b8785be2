// The database protocol over HTTP: values in and out, ordering, push keys,
// event streams and the answers to bad input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "CloudTestSupport.h"
#include "PushKeys.h"
#include "TreePath.h"

namespace twinsight::cloud::testing {
namespace {

// Runs on both stores: the same protocol over SQLite and over PostgreSQL.
class ProtocolTest : public ParamCloudTest {
  protected:
    void Configure(CloudServerOptions& options) override { options.listenerQueueLimit = 64; }
    void SetUp() override {
        ParamCloudTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        me_ = SignUp("me@example.com");
        base_ = "/db/users/users/" + me_.uid;
    }
    Reply Db(const std::string& method, const std::string& sub, const std::string& body = "") {
        return Send(method, base_ + sub + ".json", body, me_.token);
    }
    Account me_;
    std::string base_;
};

TEST_P(ProtocolTest, WritesAndReadsBackValues) {
    EXPECT_EQ(Db("GET", "").body, "null");
    EXPECT_EQ(Db("PUT", "", R"({"coins":5,"list":[1,2,3],"boosters":{"hint":1,"radar":2}})").status,
              200);
    EXPECT_EQ(Db("PATCH", "", R"({"boosters/hint":4,"name":"Ann","coins":null})").status, 200);
    Reply post = Db("POST", "/log", R"({"a":1})");
    ASSERT_EQ(post.status, 200);
    std::string key = post.json["name"];
    EXPECT_TRUE(PushKeys::IsPushKey(key));
    EXPECT_EQ(Db("DELETE", "/list").status, 200);
    nlohmann::json expected = {
        {"boosters", {{"hint", 4}, {"radar", 2}}}, {"name", "Ann"}, {"log", {{key, {{"a", 1}}}}}};
    EXPECT_EQ(Db("GET", "").json, expected);
    EXPECT_EQ(Db("GET", "/boosters/radar").json, 2);
    // A value written over a subtree replaces it, and a child under a value replaces the value.
    Db("PUT", "/boosters", "7");
    Db("PUT", "/name/first", "\"A\"");
    EXPECT_EQ(Db("GET", "/boosters").json, 7);
    EXPECT_EQ(Db("GET", "/name").json, nlohmann::json({{"first", "A"}}));
    // Empty objects are not kept.
    Db("PUT", "/empty", "{}");
    EXPECT_EQ(Db("GET", "/empty").body, "null");
}

TEST_P(ProtocolTest, ChildrenComeOrderedWholeNumbersFirst) {
    Db("PUT", "/order", R"({"b":1,"10":1,"a":1,"9":1,"-":1,"010":1})");
    EXPECT_EQ(Db("GET", "/order").body, R"({"9":1,"10":1,"-":1,"010":1,"a":1,"b":1})");
    // Dense whole-number keys read back as a list, sparse ones stay an object.
    Db("PUT", "/dense", R"({"0":"x","1":"y","3":"z"})");
    Db("PUT", "/sparse", R"({"0":"x","7":"y"})");
    EXPECT_EQ(Db("GET", "/dense").body, R"(["x","y",null,"z"])");
    EXPECT_EQ(Db("GET", "/sparse").body, R"({"0":"x","7":"y"})");
}

TEST_P(ProtocolTest, PushKeysSortInCreationOrder) {
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i)
        keys.push_back(Db("POST", "/pushed", std::to_string(i)).json["name"]);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Also when the clock stands still or steps back.
    PushKeys gen;
    std::string a = gen.Next(5000), b = gen.Next(5000), c = gen.Next(4000);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    nlohmann::json pushed = Db("GET", "/pushed").json;
    ASSERT_EQ(pushed.size(), 50u);
    int expected = 0;
    for (auto it = pushed.begin(); it != pushed.end(); ++it) EXPECT_EQ(it.value(), expected++);
}

TEST_P(ProtocolTest, BadInputGetsClearErrorsAndLeavesTheStoreAlone) {
    Db("PUT", "", R"({"coins":5})");
    std::string big(2 << 20, ' ');
    big[0] = '1';
    struct Case {
        const char* name;
        std::string method, path, body;
        int status;
    };
    std::vector<Case> cases = {
        {"malformed JSON", "PUT", base_ + ".json", "{coins:", 400},
        {"empty body", "PUT", base_ + ".json", "", 400},
        {"oversized body", "PUT", base_ + ".json", big, 413},
        {"dot-dot in path", "PUT", base_ + "/../x.json", "1", 400},
        {"dot in key", "PUT", base_ + "/a.b.json", "1", 400},
        {".json missing", "PUT", base_, "1", 400},
        {"unknown instance", "PUT", "/db/secrets/x.json", "1", 404},
        {"illegal key in body", "PUT", base_ + ".json", R"({"a$b":1})", 400},
        {"illegal nested key", "PATCH", base_ + ".json", R"({"ok":{"x#y":1}})", 400},
        {"bad PATCH path", "PATCH", base_ + ".json", R"({"a/../b":1})", 400},
        {"overlapping PATCH", "PATCH", base_ + ".json", R"({"a":1,"a/b":2})", 400},
        {"PATCH with a non-object", "PATCH", base_ + ".json", "[1,2]", 400},
        {"push key with illegal characters", "PUT", base_ + "/log/-Ab[cd].json", "1", 400},
        {"unknown endpoint", "GET", "/nothing", "", 404},
    };
    for (const auto& c : cases) {
        Reply r = Send(c.method, c.path, c.body, me_.token);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_TRUE(r.json.is_object() && r.json["error"].is_string()) << c.name << ": " << r.body;
    }
    EXPECT_EQ(Db("GET", "").json, nlohmann::json({{"coins", 5}}));
}

TEST_P(ProtocolTest, EventStreamSendsWholeValueThenRelativeChanges) {
    Db("PUT", "", R"({"coins":5,"boosters":{"hint":1}})");
    StreamReader reader(server_->Port(), base_ + "/boosters.json", me_.token);
    ASSERT_TRUE(reader.WaitFor("event: put\ndata: {\"path\":\"/\",\"data\":{\"hint\":1}}\n\n"));
    Db("PUT", "/boosters/radar", "3");
    ASSERT_TRUE(reader.WaitFor("event: put\ndata: {\"path\":\"/radar\",\"data\":3}\n\n"));
    Db("PATCH", "/boosters", R"({"hint":2,"frozen":1})");
    ASSERT_TRUE(reader.WaitFor(
        "event: patch\ndata: {\"path\":\"/\",\"data\":{\"frozen\":1,\"hint\":2}}\n\n"));
    // A write above the node reaches it as the node's new value.
    Db("PATCH", "", R"({"boosters/hint":9,"coins":1})");
    ASSERT_TRUE(reader.WaitFor("event: patch\ndata: {\"path\":\"/\",\"data\":{\"hint\":9}}\n\n"));
    Db("PUT", "", R"({"boosters":{"radar":0}})");
    ASSERT_TRUE(reader.WaitFor("event: put\ndata: {\"path\":\"/\",\"data\":{\"radar\":0}}\n\n"));
    Db("DELETE", "");
    ASSERT_TRUE(reader.WaitFor("event: put\ndata: {\"path\":\"/\",\"data\":null}\n\n"));
    // Writes elsewhere are not sent; while idle, keep-alives are.
    Db("PUT", "/coins", "2");
    ASSERT_TRUE(reader.WaitFor("event: keep-alive\ndata: null\n\n"));
    EXPECT_EQ(reader.Text().find("\"data\":2"), std::string::npos);
}

// Open streams live on the event loops: far more of them than request
// threads, and every one hears the write while ordinary requests still pass.
class FewThreadsTest : public ProtocolTest {
  protected:
    void Configure(CloudServerOptions& options) override { options.workerThreads = 2; }
};

TEST_P(FewThreadsTest, ListenersHoldNoRequestThread) {
    Db("PUT", "/n", "0");
    constexpr int kListeners = 150;
    std::vector<std::unique_ptr<StreamReader>> readers;
    for (int i = 0; i < kListeners; ++i)
        readers.push_back(
            std::make_unique<StreamReader>(server_->Port(), base_ + "/n.json", me_.token));
    for (auto& r : readers) ASSERT_TRUE(r->WaitFor("\"data\":0}"));
    EXPECT_EQ(Db("GET", "/n").json, 0);
    ASSERT_EQ(Db("PUT", "/n", "1").status, 200);
    int heard = 0;
    for (auto& r : readers) heard += r->WaitFor("\"data\":1}") ? 1 : 0;
    EXPECT_EQ(heard, kListeners);
    for (auto& r : readers) r->Stop();
}

INSTANTIATE_TEST_SUITE_P(Stores, FewThreadsTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// One event loop carries every connection.
class OneLoopTest : public ProtocolTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.eventThreads = 1;
        options.maxBodyBytes = 8 << 20;
    }
};

TEST_P(OneLoopTest, ALargeReadDoesNotHoldTheLoopsOtherConnections) {
    nlohmann::json big = nlohmann::json::object();
    for (int i = 0; i < 200000; ++i) big["k" + std::to_string(i)] = i;
    ASSERT_EQ(Db("PUT", "/big", big.dump()).status, 200);
    ASSERT_EQ(Db("PUT", "/small", "1").status, 200);

    int sock = ConnectLoopback(server_->Port());
    ASSERT_GE(sock, 0);
    std::string request = "GET " + base_ +
                          "/big.json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me_.token +
                          "\r\n\r\n";
    ASSERT_EQ(::send(sock, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Answered while the large read is still under way: nothing of its
    // answer has come yet.
    EXPECT_EQ(Db("GET", "/small").json, 1);
    int waiting = -1;
    ASSERT_EQ(::ioctl(sock, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);

    // The large answer still comes, whole.
    std::string answer;
    char buf[65536];
    ssize_t n;
    while (answer.find("\"k199999\":199999") == std::string::npos &&
           (n = ::recv(sock, buf, sizeof buf, 0)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    ::close(sock);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("\"k199999\":199999"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, OneLoopTest, ::testing::Values(StoreKind::Sqlite), StoreKindName);

TEST_P(ProtocolTest, VanishedAndSlowListenersNeverBlockWriters) {
    // Clients that open a stream and go away without reading.
    for (int i = 0; i < 5; ++i) {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_read_timeout(1);
        httplib::Headers headers = {{"Accept", "text/event-stream"},
                                    {"Authorization", "Bearer " + me_.token}};
        client.Get(base_ + ".json", headers, [](const char*, size_t) { return false; });
    }
    // A raw socket that subscribes and never reads: its queue fills and it is dropped.
    int sock = ConnectLoopback(server_->Port());
    ASSERT_GE(sock, 0);
    std::string request = "GET " + base_ +
                          ".json HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n"
                          "Authorization: Bearer " +
                          me_.token + "\r\n\r\n";
    ASSERT_EQ(::send(sock, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    auto start = std::chrono::steady_clock::now();
    std::string blob(20000, 'x');
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Db("PUT", "/blob", "\"" + blob + std::to_string(i) + "\"").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Readers still work afterwards.
    StreamReader reader(server_->Port(), base_ + "/coins.json", me_.token);
    EXPECT_TRUE(reader.WaitFor("\"data\":null"));
    ::close(sock);
}

// Requests sent back to back on one connection are answered in their order,
// each after the one before it: a write's answer waits for its commit, and
// the read behind it sees the write.
TEST_P(ProtocolTest, PipelinedRequestsAreAnsweredInOrder) {
    int sock = ConnectLoopback(server_->Port());
    ASSERT_GE(sock, 0);
    auto request = [&](const std::string& method, const std::string& body) {
        return method + " " + base_ + "/n.json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
               me_.token + "\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::vector<std::pair<std::string, std::string>> exchange = {
        {request("PUT", R"({"a":1})"), R"({"a":1})"},
        {request("GET", ""), R"({"a":1})"},
        {request("PATCH", R"({"b":2})"), R"({"b":2})"},
        {request("GET", ""), R"({"a":1,"b":2})"},
        {request("DELETE", ""), "null"},
        {request("GET", ""), "null"},
    };
    std::string all;
    for (const auto& [sent, answer] : exchange) all += sent;
    ASSERT_EQ(::send(sock, all.data(), all.size(), 0), static_cast<ssize_t>(all.size()));
    // Reads the answers one by one (each has a Content-Length).
    std::string in;
    char buf[4096];
    for (const auto& [sent, answer] : exchange) {
        std::string body;
        while (true) {
            size_t head = in.find("\r\n\r\n");
            size_t at = in.find("Content-Length: ");
            if (head != std::string::npos && at != std::string::npos && at < head) {
                size_t length = std::stoul(in.substr(at + 16));
                if (in.size() >= head + 4 + length) {
                    EXPECT_EQ(in.rfind("HTTP/1.1 200", 0), 0u) << in.substr(0, head);
                    body = in.substr(head + 4, length);
                    in.erase(0, head + 4 + length);
                    break;
                }
            }
            ssize_t n = ::recv(sock, buf, sizeof buf, 0);
            ASSERT_GT(n, 0) << "the connection ended before every answer came";
            in.append(buf, static_cast<size_t>(n));
        }
        EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(answer)) << sent;
    }
    ::close(sock);
}

// A client that sends request after request and reads no answer is not read
// on once its socket is full: its answers wait there, not in the server's
// memory, and when it reads again every answer comes, in order.
// A body too large is refused from its head alone, and the connection ends;
// a client still sending it must not have its answer destroyed by a reset.
TEST_P(ProtocolTest, AClientStillSendingARefusedBodyGetsItsAnswer) {
    int sock = ConnectLoopback(server_->Port());
    ASSERT_GE(sock, 0);
    const size_t kBody = 32u << 20;
    std::string head =
        "PUT " + base_ + "/big.json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me_.token +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(kBody) +
        "\r\n\r\n";
    ASSERT_EQ(::send(sock, head.data(), head.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(head.size()));
    std::string chunk(1 << 20, ' ');
    size_t sent = 0;
    while (sent < kBody) {
        ssize_t n = ::send(sock, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        ASSERT_GT(n, 0) << "sending the body failed after " << sent
                        << " bytes: " << std::strerror(errno);
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(sock, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
    ::close(sock);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
}

TEST_P(ProtocolTest, AClientThatReadsNoAnswersIsNotReadOn) {
    const std::string value = "\"" + std::string(1024, 'x') + "\"";
    ASSERT_EQ(Db("PUT", "/big", value).status, 200);
    int sock = ConnectLoopback(server_->Port());
    ASSERT_GE(sock, 0);
    const std::string get = "GET " + base_ +
                            "/big.json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me_.token +
                            "\r\n\r\n";
    // Far more than the sockets' buffers hold: a server that read on would
    // take all of it (and hold four times as much in answers).
    const size_t cap = size_t{24} << 20;
    std::string many;
    while (many.size() < (size_t{1} << 20)) many += get;
    size_t sent = 0;
    bool refused = false;
    while (sent < cap && !refused) {
        ssize_t n = ::send(sock, many.data() + sent % many.size(), many.size() - sent % many.size(),
                           MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
        // Full: it stays so only when the server reads nothing more.
        pollfd writable{sock, POLLOUT, 0};
        refused = ::poll(&writable, 1, 1000) == 0;
    }
    EXPECT_TRUE(refused) << sent << " bytes of requests taken without an answer read";
    // Reading again, the answers come, whole and in order, up to the last
    // request sent whole.
    size_t whole = sent / get.size();
    timeval timeout{10, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const std::string answer = value;
    std::string in;
    size_t answered = 0;
    char buf[1 << 16];
    while (answered < whole) {
        ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        ASSERT_GT(n, 0) << answered << " of " << whole << " answers came";
        in.append(buf, static_cast<size_t>(n));
        size_t at = 0, end;
        while ((end = in.find(answer, at)) != std::string::npos) {
            ++answered;
            at = end + answer.size();
        }
        in.erase(0, at);
    }
    ::close(sock);
}

}  // namespace
}  // namespace twinsight::cloud::testing

namespace twinsight::cloud::testing {
namespace {

// Applies one stream event to a local copy, as a listening client does.
void ApplyEvent(nlohmann::json& copy, const std::string& kind, const nlohmann::json& event) {
    auto path = TreePath::Parse(event["path"].get<std::string>(), nullptr);
    ASSERT_TRUE(path);
    auto setAt = [&](const TreePath& at, const nlohmann::json& value) {
        if (at.IsRoot()) {
            copy = value;
            return;
        }
        nlohmann::json* node = &copy;
        for (size_t i = 0; i + 1 < at.Size(); ++i) {
            if (!node->is_object()) *node = nlohmann::json::object();
            node = &(*node)[at.Keys()[i]];
        }
        if (!node->is_object()) *node = nlohmann::json::object();
        if (value.is_null())
            node->erase(at.Keys().back());
        else
            (*node)[at.Keys().back()] = value;
    };
    if (kind == "put") {
        setAt(*path, event["data"]);
    } else {
        for (auto it = event["data"].begin(); it != event["data"].end(); ++it)
            setAt(path->Concat(*TreePath::Parse(it.key(), nullptr)), it.value());
    }
    copy = TreeJson::Normalize(copy);
}

TEST_P(ProtocolTest, ReplayingTheStreamGivesTheStoredValue) {
    StreamReader reader(server_->Port(), base_ + "/game.json", me_.token);
    ASSERT_TRUE(reader.WaitFor("event: put"));
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            std::mt19937 rng(static_cast<unsigned>(w));
            for (int i = 0; i < 60; ++i) {
                std::string a = "k" + std::to_string(rng() % 4),
                            b = "c" + std::to_string(rng() % 3);
                std::string v = std::to_string(rng() % 100);
                switch (rng() % 6) {
                    case 0:
                        Db("PUT", "/game/" + a + "/" + b, v);
                        break;
                    case 1:
                        Db("PATCH", "/game/" + a, "{\"" + b + "\":" + v + ",\"z\":{\"q\":1}}");
                        break;
                    case 2:
                        Db("DELETE", "/game/" + a);
                        break;
                    case 3:
                        Db("PATCH", "", "{\"game/" + a + "/" + b + "\":" + v + ",\"other\":1}");
                        break;
                    case 4:
                        Db("PUT", "/game", "{\"" + a + "\":{\"" + b + "\":" + v + "}}");
                        break;
                    default:
                        Db("POST", "/game/" + a, v);
                        break;
                }
            }
        });
    }
    for (auto& t : writers) t.join();
    Db("PUT", "/game/done", "true");
    ASSERT_TRUE(reader.WaitFor("{\"path\":\"/done\",\"data\":true}"));
    nlohmann::json copy;
    std::string text = reader.Text();
    size_t pos = 0, end;
    while ((end = text.find("\n\n", pos)) != std::string::npos) {
        std::string event = text.substr(pos, end - pos);
        pos = end + 2;
        std::string kind = event.substr(7, event.find('\n') - 7);
        if (kind != "put" && kind != "patch") continue;
        ApplyEvent(copy, kind, nlohmann::json::parse(event.substr(event.find("data: ") + 6)));
    }
    EXPECT_EQ(copy, TreeJson::Normalize(Db("GET", "/game").json));
}

TEST_P(ProtocolTest, StopEndsOpenStreamsAndEveryRequestIsLoggedOnce) {
    Db("PUT", "/coins", "3");
    // The line is written just after the answer leaves, so give it a moment.
    auto count = [&] {
        auto lines = Log();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind("PUT " + base_ + "/coins.json 200 ", 0) == 0 &&
                   l.find("ms") != std::string::npos;
        });
    };
    PollUntil([&] { return count() != 0; });
    EXPECT_EQ(count(), 1);
    StreamReader reader(server_->Port(), base_ + ".json", me_.token);
    ASSERT_TRUE(reader.WaitFor("event: put"));
    server_->Stop();
    EXPECT_TRUE(PollUntil([&] { return reader.done_.load(); }));
}

INSTANTIATE_TEST_SUITE_P(Stores, ProtocolTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace twinsight::cloud::testing
