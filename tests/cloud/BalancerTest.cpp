// The deployment for many players: two twinsight-cloud processes on one
// PostgreSQL store behind HAProxy. A client writes through the balancer and
// the listeners of both processes see it; one process is killed with SIGKILL
// in the middle of a load and no write the balancer acknowledged is lost.
#include <fstream>

#include "CloudProcess.h"
#include "CloudTestSupport.h"
#include "WriteLoad.h"
#include "support/LoopbackPort.h"

namespace twinsight::cloud::testing {
namespace {

// HAProxy in the foreground on a random port, spreading requests round-robin
// over the given cloud processes and dropping one that stops answering its
// connectivity page.
class Balancer {
  public:
    bool Start(const std::filesystem::path& dir, const std::vector<int>& backends) {
        const char* program = "/usr/sbin/haproxy";
        if (access(program, X_OK) != 0) return false;
        port_ = twinsight::testing::FreeLoopbackPort();
        std::string config = (dir / "haproxy.cfg").string();
        std::ofstream out(config);
        out << "global\n  maxconn 2000\n"
               "defaults\n  mode http\n  timeout connect 2s\n  timeout client 60s\n"
               "  timeout server 60s\n  retries 3\n  option redispatch\n"
               "frontend cloud\n  bind 127.0.0.1:"
            << port_
            << "\n  default_backend processes\n"
               "backend processes\n  balance roundrobin\n  option httpchk GET /probe\n";
        for (size_t i = 0; i < backends.size(); ++i)
            out << "  server p" << i << " 127.0.0.1:" << backends[i]
                << " check inter 100 fall 1 rise 2\n";
        out.close();
        pid_ = fork();
        if (pid_ == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(program, program, "-db", "-f", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it answers through to a process.
        return PollUntil([&] {
            httplib::Client client("127.0.0.1", port_);
            client.set_connection_timeout(1);
            auto r = client.Get("/probe");
            return r && r->status == 200;
        });
    }
    ~Balancer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(BalancerTest, TwoProcessesShareWritesAndAKillLosesNothingAcknowledged) {
    TS_REQUIRE_POSTGRES();
    std::string url = twinsight::testing::PostgresServer::Shared().NewDatabase();
    ASSERT_FALSE(url.empty());
    twinsight::testing::TempDir dir;
    std::string settings = (dir / "settings.json").string();
    std::ofstream(settings)
        << R"({"cloud":{"keepAliveSeconds":0.5,"logRequests":false,"maintenanceSeconds":0}})";
    std::vector<std::string> args = {"--store",    url,     "--files", (dir / "files").string(),
                                     "--settings", settings};
    CloudProcess first, second;
    ASSERT_TRUE(first.Start(args)) << "twinsight-cloud could not be started (TS_BINARY_DIR)";
    ASSERT_TRUE(second.Start(args));
    Balancer balancer;
    ASSERT_TRUE(balancer.Start(dir.path(), {first.Port(), second.Port()}))
        << "HAProxy did not start (scripts/install-deps.sh installs it)";

    httplib::Client front("127.0.0.1", balancer.Port());
    front.set_read_timeout(30);
    auto signUp = front.Post("/auth/signUp", R"({"email":"lb@example.com","password":"123456"})",
                             "application/json");
    ASSERT_TRUE(signUp);
    ASSERT_EQ(signUp->status, 200) << signUp->body;
    auto account = nlohmann::json::parse(signUp->body);
    std::string uid = account["localId"], token = account["idToken"];
    std::string base = "/db/users/users/" + uid;
    httplib::Headers auth = {{"Authorization", "Bearer " + token}};

    // Writes through the balancer land on both processes in turn; the
    // listeners of each process see all of them.
    {
        StreamReader onFirst(first.Port(), base + "/feed.json", token);
        StreamReader onSecond(second.Port(), base + "/feed.json", token);
        ASSERT_TRUE(onFirst.WaitFor("event: put"));
        ASSERT_TRUE(onSecond.WaitFor("event: put"));
        for (int i = 0; i < 10; ++i) {
            auto r = front.Put(base + "/feed/k" + std::to_string(i) + ".json", auth,
                               std::to_string(i), "application/json");
            ASSERT_TRUE(r);
            ASSERT_EQ(r->status, 200) << r->body;
        }
        for (int i = 0; i < 10; ++i) {
            std::string event =
                "{\"path\":\"/k" + std::to_string(i) + "\",\"data\":" + std::to_string(i) + "}";
            EXPECT_TRUE(onFirst.WaitFor(event)) << event;
            EXPECT_TRUE(onSecond.WaitFor(event)) << event;
        }
    }

    // A load through the balancer; the first process dies in the middle.
    WriteLoad load(balancer.Port(), base, token, 8);
    EXPECT_TRUE(PollUntil([&] { return load.Acked() >= 400; }));
    first.Kill();
    int atKill = load.Acked();
    // The survivor carries on alone.
    EXPECT_TRUE(PollUntil([&] { return load.Acked() >= atKill + 400; }))
        << "no writes went through after the kill";
    load.Stop();

    int checked = 0;
    int missing = load.MissingAt(second.Port(), base, token, &checked);
    EXPECT_GE(checked, 800);
    EXPECT_EQ(missing, 0) << "of " << checked << " acknowledged writes";
}

}  // namespace
}  // namespace twinsight::cloud::testing
