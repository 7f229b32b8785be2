// Slow clients and crowds of connections cannot take the cloud from
// everybody else: a request's head has a deadline of its own, a body a least
// rate, one address a cap on its connections, and the last descriptors are
// kept for health checks. Each case once left the server answering nobody.
#include <fcntl.h>
#include <poll.h>

#include <fstream>

#include "CloudProcess.h"
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Connections that each send `text` a few bytes at a time, `every` apart, and
// note what the server answers and when it closes them.
class Tricklers {
  public:
    struct One {
        int fd = -1;
        size_t sent = 0;
        std::string answer;
        double closedAfter = -1;  // seconds from the start; -1 while open
    };

    Tricklers(int port, int count, const char* from, std::string text, size_t bytesEach = 1)
        : text_(std::move(text)), bytesEach_(bytesEach) {
        for (int i = 0; i < count; ++i) {
            One one;
            one.fd = twinsight::testing::ConnectLoopback(port, true, from);
            EXPECT_GE(one.fd, 0) << "cannot connect from " << from;
            all_.push_back(one);
        }
    }
    ~Tricklers() {
        for (auto& one : all_)
            if (one.fd >= 0) ::close(one.fd);
    }

    // Sends the next `bytes` of the text on each open connection at once.
    void SendNow(size_t bytes) {
        for (auto& one : all_) {
            size_t take = std::min(bytes, text_.size() - one.sent);
            if (one.fd >= 0 && ::send(one.fd, text_.data() + one.sent, take, MSG_NOSIGNAL) > 0)
                one.sent += take;
        }
    }
    // One round: what came is read, closed connections noted, and the next
    // bytes sent on the others; false once all are closed.
    bool Step() {
        bool open = false;
        for (auto& one : all_) {
            if (one.fd < 0 || one.closedAfter >= 0) continue;
            char buf[4096];
            ssize_t n;
            while ((n = ::recv(one.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
                one.answer.append(buf, static_cast<size_t>(n));
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                one.closedAfter = SecondsSince(start_);
                continue;
            }
            open = true;
            size_t take = std::min(bytesEach_, text_.size() - one.sent);
            if (take > 0 &&
                ::send(one.fd, text_.data() + one.sent, take, MSG_NOSIGNAL | MSG_DONTWAIT) > 0)
                one.sent += take;
        }
        return open;
    }
    // Steps every `every` until each connection is closed or `limit` seconds pass.
    void Run(std::chrono::milliseconds every, double limit) {
        auto start = Clock::now();
        while (SecondsSince(start) < limit && Step()) std::this_thread::sleep_for(every);
    }
    const std::vector<One>& All() const { return all_; }

  private:
    Clock::time_point start_ = Clock::now();
    std::string text_;
    size_t bytesEach_;
    std::vector<One> all_;
};

// A head far longer than a trickler gets through in the test.
std::string LongHead(const std::string& requestLine) {
    return requestLine + "\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(2000, 'a') + "\r\n\r\n";
}

// The longest a run of GET /probe from 127.0.0.1 waited, in seconds (a failed one counts 99).
double SlowestProbe(int port, int count) {
    double slowest = 0;
    for (int i = 0; i < count; ++i) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10);
        auto start = Clock::now();
        auto answer = client.Get("/probe");
        double took = answer && answer->status == 200 ? SecondsSince(start) : 99;
        slowest = std::max(slowest, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return slowest;
}

class SlowClientTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.requestHeadSeconds = 1;
        options.minBodyBytesPerSecond = 1000;
        options.connectionsPerAddress = 20;
    }
};

TEST_F(SlowClientTest, TricklersAreCutOffWhileOthersAreAnswered) {
    // One address trickles heads; five more of its connections are past its cap.
    auto heads = std::make_unique<Tricklers>(server_->Port(), 20, "127.0.0.2",
                                             LongHead("GET /probe HTTP/1.1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Tricklers pastCap(server_->Port(), 5, "127.0.0.2", "");
    double slowest = 0;
    std::thread others([&] { slowest = SlowestProbe(server_->Port(), 15); });
    heads->Run(std::chrono::milliseconds(100), 15);
    pastCap.Run(std::chrono::milliseconds(50), 5);
    others.join();
    for (const auto& one : heads->All()) {
        // The deadline is the head's, not renewed by every byte.
        EXPECT_GE(one.closedAfter, 0.5) << one.answer;
        EXPECT_LT(one.closedAfter, 10.0) << "a trickled head held its connection";
        EXPECT_EQ(one.answer.rfind("HTTP/1.1 408", 0), 0u) << one.answer;
    }
    for (const auto& one : pastCap.All()) {
        EXPECT_EQ(one.answer.rfind("HTTP/1.1 503", 0), 0u) << one.answer;
        EXPECT_NE(one.answer.find("Retry-After: 1\r\n"), std::string::npos) << one.answer;
        EXPECT_GE(one.closedAfter, 0) << "a connection past the cap stayed open";
    }
    // Another address went on as usual meanwhile (bounded for a loaded machine).
    EXPECT_LT(slowest, 3.0);
    // The cap counts open connections: once they are closed, the address is welcome again.
    heads.reset();
    EXPECT_TRUE(PollUntil([&] {
        Tricklers again(server_->Port(), 1, "127.0.0.2", "GET /probe HTTP/1.1\r\nHost: x\r\n\r\n",
                        64);
        again.Run(std::chrono::milliseconds(20), 3);
        return again.All()[0].answer.rfind("HTTP/1.1 200", 0) == 0;
    }));
}

TEST_F(SlowClientTest, ABodyMustKeepTheLeastRate) {
    Account me = SignUp("slow@example.com");
    auto head = [&](size_t length) {
        return "PUT /db/users/users/" + me.uid +
               "/note.json HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + me.token +
               "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    };
    // Its head at once, then a byte every 100 ms: each byte buys a
    // millisecond, so the grace runs out.
    std::string body = "\"" + std::string(5998, 'x') + "\"";
    Tricklers slow(server_->Port(), 1, "127.0.0.1", head(body.size()) + body, 1);
    slow.SendNow(head(body.size()).size());
    // 300 bytes every 100 ms: three times the least rate, for two seconds
    // (longer than the grace; a loaded machine may send slower).
    Tricklers steady(server_->Port(), 1, "127.0.0.1", head(body.size()) + body, 300);
    steady.SendNow(head(body.size()).size());
    std::thread steadyRun([&] { steady.Run(std::chrono::milliseconds(100), 15); });
    slow.Run(std::chrono::milliseconds(100), 15);
    steadyRun.join();
    const auto& cut = slow.All()[0];
    EXPECT_EQ(cut.answer.rfind("HTTP/1.1 408", 0), 0u) << cut.answer;
    EXPECT_GE(cut.closedAfter, 0) << "a trickled body held its connection";
    EXPECT_LT(cut.closedAfter, 10.0);
    EXPECT_EQ(steady.All()[0].answer.rfind("HTTP/1.1 200", 0), 0u) << steady.All()[0].answer;
}

// A process whose every descriptor but the kept ones is held by tricklers
// still answers its health check (and only that, until they go).
TEST(SlowClientProcessTest, TheHealthCheckHasDescriptorsKeptForIt) {
    twinsight::testing::TempDir dir;
    std::string settings = (dir.path() / "settings.json").string();
    // Tricklers may hold their heads a long while here.
    // Few threads, so that few descriptors are the process's own.
    std::ofstream(settings)
        << nlohmann::json(
               {{"cloud", {{"requestHeadSeconds", 60}, {"eventThreads", 2}, {"workerThreads", 2}}}})
               .dump();
    CloudProcess server;
    server.LimitOpenFiles(200);
    ASSERT_TRUE(server.Start({"--store", (dir / "store").string(), "--settings", settings}));
    // Ten client addresses, as many connections as the process may open.
    std::vector<std::unique_ptr<Tricklers>> crowd;
    for (int i = 0; i < 10; ++i) {
        std::string from = "127.0.0." + std::to_string(10 + i);
        crowd.push_back(std::make_unique<Tricklers>(server.Port(), 19, from.c_str(),
                                                    LongHead("GET /ip HTTP/1.1")));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& t : crowd) t->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    httplib::Client client("127.0.0.1", server.Port());
    client.set_connection_timeout(20);
    client.set_read_timeout(20);
    auto start = Clock::now();
    auto probe = client.Get("/probe");
    double took = SecondsSince(start);
    auto other = client.Get("/ip");
    done = true;
    trickle.join();
    ASSERT_TRUE(probe) << "the health check was not answered";
    EXPECT_EQ(probe->status, 200);
    EXPECT_LT(took, 10.0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 503);
    EXPECT_EQ(other->get_header_value("Retry-After"), "1");
}

}  // namespace
}  // namespace twinsight::cloud::testing
