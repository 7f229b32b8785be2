// A database machine lost under load: PostgreSQL with a synchronous
// streaming standby, the primary killed outright while 64 clients write
// through two cloud processes, the standby promoted. Each process finds the
// new primary by itself (both addresses in its store address, which asks
// for the one that takes writes); writes meanwhile are answered 503 with
// Retry-After, then go on. Every acknowledged write is in the new primary,
// and a listener heard each of them once.
#include <map>

#include "CloudTestSupport.h"
#include "WriteLoad.h"

namespace twinsight::cloud::testing {
namespace {

using twinsight::testing::PostgresServer;

class FailoverTest : public ::testing::Test {
  protected:
    CloudServerOptions Options(const std::string& url, const std::string& name) {
        CloudServerOptions options;
        options.storeDir = dir_.path() / name;
        options.filesDir = dir_.path() / "files";
        options.storeUrl = url;
        options.statementTimeoutMs = 3000;
        options.maintenanceSeconds = 0;
        options.keepAliveSeconds = 0.5;
        options.logSink = [](const std::string& line) {
            twinsight::testing::TestLogs::Append("cloud", line);
        };
        return options;
    }
    twinsight::testing::TempDir dir_;
};

// How often each write key ("w<writer>_<n>" and a closing quote) appears in
// an event stream's text.
std::map<std::string, int> KeysHeard(const std::string& text) {
    std::map<std::string, int> heard;
    for (size_t at = text.find('w'); at != std::string::npos; at = text.find('w', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        if (end < text.size() && text[end] == '"' && end > at + 2)
            ++heard[text.substr(at, end - at)];
    }
    return heard;
}

TEST_F(FailoverTest, AKilledPrimaryIsReplacedByItsStandbyAndNoAcknowledgedWriteIsLost) {
    PostgresServer primary(false);
    if (!primary.Ok()) GTEST_SKIP() << "PostgreSQL cannot start here: " << primary.Error();
    std::string single = primary.NewDatabase();
    ASSERT_FALSE(single.empty());
    auto standby = PostgresServer::StandbyOf(primary);
    ASSERT_TRUE(standby->Ok()) << standby->Error();
    // postgresql://USER@127.0.0.1:P1/DB -> both hosts, the one taking writes.
    const std::string hostPort = "127.0.0.1:" + std::to_string(primary.Port());
    std::string url = single;
    url.replace(url.find(hostPort), hostPort.size(),
                hostPort + ",127.0.0.1:" + std::to_string(standby->Port()));
    url += "?target_session_attrs=read-write";

    CloudServer a(Options(url, "a")), b(Options(url, "b"));
    std::string error;
    ASSERT_TRUE(a.Start(&error)) << error;
    ASSERT_TRUE(b.Start(&error)) << error;
    httplib::Client setup("127.0.0.1", a.Port());
    setup.set_read_timeout(30);
    auto signUp =
        setup.Post("/auth/signUp", R"({"email":"failover@example.com","password":"123456"})",
                   "application/json");
    ASSERT_TRUE(signUp);
    ASSERT_EQ(signUp->status, 200) << signUp->body;
    auto account = nlohmann::json::parse(signUp->body);
    const std::string token = account["idToken"],
                      base = "/db/users/users/" + account["localId"].get<std::string>();
    ASSERT_EQ(setup
                  .Put(base + ".json", {{"Authorization", "Bearer " + token}}, R"({"n":0})",
                       "application/json")
                  ->status,
              200);
    // A listener on the other process than the writers'.
    StreamReader listener(b.Port(), base + ".json", token);
    ASSERT_TRUE(listener.WaitFor("\"n\":0"));

    WriteLoad load(a.Port(), base, token, 64);
    ASSERT_TRUE(PollUntil([&] { return load.Acked() >= 500; }));
    ASSERT_TRUE(primary.Kill());
    const int beforeSwitch = load.Acked();
    // The standby's operator (or its tooling) notices and promotes it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(standby->Promote());
    // Writes go on through the new primary.
    EXPECT_TRUE(PollUntil([&] { return load.Acked() >= beforeSwitch + 500; }))
        << "writes did not go on after the promotion";
    load.Stop();

    int checked = 0;
    EXPECT_EQ(load.MissingAt(b.Port(), base, token, &checked), 0) << "of " << checked;
    EXPECT_GE(checked, 1000);
    // Refused writes were told to come back, nothing else.
    for (const auto& [status, count] : load.Refusals())
        EXPECT_EQ(status, "503 with Retry-After") << count << " answered " << status;
    // The listener heard every acknowledged write, each once.
    const auto keys = load.AckedKeys();
    int missed = 0, repeated = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto heard = KeysHeard(listener.Text());
        missed = repeated = 0;
        for (const auto& key : keys) {
            auto it = heard.find(key);
            missed += it == heard.end();
            repeated += it != heard.end() && it->second > 1;
        }
    } while (missed > 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(missed, 0) << "of " << keys.size();
    EXPECT_EQ(repeated, 0) << "of " << keys.size();
    EXPECT_FALSE(listener.done_) << "the listener's stream ended";
    listener.Stop();
    b.Stop();
    a.Stop();
}

}  // namespace
}  // namespace twinsight::cloud::testing
