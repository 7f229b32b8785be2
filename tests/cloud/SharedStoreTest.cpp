// Several cloud processes over one PostgreSQL store, each a CloudServer of
// its own with its own connections and change feed: writes on one reach the
// listeners of the other in order, push keys and settlements stay unique,
// revoked tokens are refused everywhere, and the faults of the database
// (lost mid-run, slow statements) answer 503 and heal.
#include <fstream>
#include <set>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class SharedStoreTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.tournamentDurationSeconds = 1000;
        options.tournamentPlayerLimit = 1;
        options.tournamentBots = 2;
        options.statementTimeoutMs = 400;
    }
    StoreKind Store() const override { return StoreKind::Postgres; }
    void SetUp() override {
        CloudTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        other_ = std::make_unique<CloudServer>(MakeOptions());
        std::string error;
        ASSERT_TRUE(other_->Start(&error)) << error;
    }
    void TearDown() override {
        if (other_) other_->Stop();
        CloudTest::TearDown();
    }
    std::unique_ptr<CloudServer> other_;
};

TEST_F(SharedStoreTest, ListenerOnOneProcessSeesTheOthersWritesInOrder) {
    Account me = SignUp("me@example.com");
    std::string base = "/db/users/users/" + me.uid;
    // The token made on the first process works on the second.
    ASSERT_EQ(SendTo(other_->Port(), "PUT", base + "/n.json", "0", me.token).status, 200);
    StreamReader reader(other_->Port(), base + "/n.json", me.token);
    ASSERT_TRUE(reader.WaitFor("\"data\":0}"));
    for (int i = 1; i <= 30; ++i) {
        int port = i % 3 ? server_->Port() : other_->Port();
        ASSERT_EQ(SendTo(port, "PUT", base + "/n.json", std::to_string(i), me.token).status, 200);
    }
    ASSERT_TRUE(reader.WaitFor("\"data\":30}"));
    std::string text = reader.Text();
    size_t pos = 0;
    for (int i = 0; i <= 30; ++i) {
        size_t at = text.find("\"data\":" + std::to_string(i) + "}", pos);
        ASSERT_NE(at, std::string::npos) << "value " << i << " missing or out of order: " << text;
        pos = at;
    }
}

TEST_F(SharedStoreTest, PushKeysStayUniqueAcrossProcesses) {
    Account me = SignUp("me@example.com");
    std::string path = "/db/users/users/" + me.uid + "/log.json";
    constexpr int kEach = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            int port = w % 2 ? server_->Port() : other_->Port();
            for (int i = 0; i < kEach; ++i) SendTo(port, "POST", path, std::to_string(w), me.token);
        });
    for (auto& t : writers) t.join();
    nlohmann::json log = Send("GET", path, "", me.token).json;
    ASSERT_TRUE(log.is_object());
    EXPECT_EQ(log.size(), static_cast<size_t>(4 * kEach));
}

TEST_F(SharedStoreTest, TournamentSettledOnceWhenBothProcessesSeeTheExpiry) {
    auto content = dir_.path() / "content";
    std::filesystem::create_directories(content / "db");
    std::ofstream(content / "db" / "config.json")
        << R"({"config":{"tournament":{"rewards":{"place_1":{"coins":1000}}}}})";
    std::string error;
    ASSERT_TRUE(server_->Seed(content, &error)) << error;
    // One player per tournament (the limit is 1), so each gets the first prize.
    std::vector<Account> players;
    for (int i = 0; i < 6; ++i) {
        Account a = SignUp("p" + std::to_string(i) + "@example.com");
        Send("PUT", "/db/users/users/" + a.uid + ".json",
             nlohmann::json{{"uuid", a.uid}, {"name", "P"}}.dump(), a.token);
        nlohmann::json user = {
            {"uuid", a.uid}, {"tournamentId", ""}, {"range", 30}, {"name", "P"}, {"img", ""}};
        Reply placed = Send("POST", "/functions/checkTournament",
                            nlohmann::json{{"data", {{"user", user}}}}.dump(), a.token);
        ASSERT_EQ(placed.status, 200) << placed.body;
        players.push_back(a);
    }
    clock_->Advance(1001);
    std::thread a([&] { server_->RunMaintenance(); });
    std::thread b([&] { other_->RunMaintenance(); });
    a.join();
    b.join();
    for (const auto& p : players) {
        nlohmann::json prizes =
            Send("GET", "/db/users/users/" + p.uid + "/tournament_prizes.json", "", p.token).json;
        EXPECT_EQ(prizes.size(), 1u) << prizes;
    }
}

TEST_F(SharedStoreTest, TokenRevokedOnOneProcessIsRefusedOnTheOther) {
    Account me = SignUp("me@example.com");
    std::string path = "/db/users/users/" + me.uid + ".json";
    ASSERT_EQ(SendTo(other_->Port(), "GET", path, "", me.token).status, 200);
    ASSERT_EQ(Send("POST", "/auth/delete", "", me.token).status, 200);
    EXPECT_TRUE(
        PollUntil([&] { return SendTo(other_->Port(), "GET", path, "", me.token).status == 401; }));
}

TEST_F(SharedStoreTest, DatabaseLostMidRunAnswers503ClosesStreamsAndRecovers) {
    Account me = SignUp("me@example.com");
    std::string path = "/db/users/users/" + me.uid + ".json";
    ASSERT_EQ(Send("PUT", path, "1", me.token).status, 200);
    auto reader = std::make_unique<StreamReader>(server_->Port(), path, me.token);
    ASSERT_TRUE(reader->WaitFor("\"data\":1}"));
    auto& postgres = twinsight::testing::PostgresServer::Shared();
    ASSERT_TRUE(postgres.Stop());
    EXPECT_EQ(Send("GET", path, "", me.token).status, 503);
    Reply write = Send("PUT", path, "2", me.token);
    EXPECT_EQ(write.status, 503) << write.body;
    EXPECT_TRUE(write.json.is_object() && write.json["error"].is_string());
    // The change feed tries to take up where it left off for 30 s before its
    // listeners are told to start over: the wait is longer than that.
    EXPECT_TRUE(PollUntil([&] { return reader->done_.load(); }, std::chrono::seconds(45)))
        << "the stream stayed open";
    ASSERT_TRUE(postgres.Start());
    EXPECT_TRUE(PollUntil([&] { return Send("GET", path, "", me.token).status == 200; }));
    ASSERT_EQ(Send("PUT", path, "3", me.token).status, 200);
    // Listeners work again, and see the other process's writes. The change
    // feed reconnects on its own beat, a little after reads and writes do;
    // until then a listener is refused with 503 and its client comes back.
    std::unique_ptr<StreamReader> again;
    EXPECT_TRUE(PollUntil([&] {
        again = std::make_unique<StreamReader>(server_->Port(), path, me.token);
        auto seen = [&] { return again->Text().find("\"data\":3}") != std::string::npos; };
        EXPECT_TRUE(PollUntil([&] { return seen() || again->done_.load(); }));
        return seen();
    })) << again->Text();
    ASSERT_EQ(SendTo(other_->Port(), "PUT", path, "4", me.token).status, 200);
    EXPECT_TRUE(again->WaitFor("\"data\":4}"));
}

// Every idle connection of a process was made to the server before its
// restart: the first one found broken says the others are too, so the next
// request does not fail on them one by one.
TEST_F(SharedStoreTest, AfterARestartNoRequestFailsOnAnOldConnection) {
    Account me = SignUp("me@example.com");
    std::string path = "/db/users/users/" + me.uid + ".json";
    ASSERT_EQ(Send("PUT", path, "1", me.token).status, 200);
    // Reads at once fill the pool of the other process with idle connections.
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            for (int n = 0; n < 5; ++n) SendTo(other_->Port(), "GET", path, "", me.token);
        });
    for (auto& t : readers) t.join();
    // A token the other process has not seen is looked up in the store; while
    // it is away, that is no reason to call the caller signed out.
    Account you = SignUp("you@example.com");
    std::string yours = "/db/users/users/" + you.uid + ".json";
    auto& postgres = twinsight::testing::PostgresServer::Shared();
    ASSERT_TRUE(postgres.Stop());
    Reply away = SendTo(other_->Port(), "PUT", yours, "2", you.token);
    EXPECT_EQ(away.status, 503) << away.body;
    ASSERT_TRUE(postgres.Start());
    Reply first = SendTo(other_->Port(), "PUT", yours, "2", you.token);
    EXPECT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(SendTo(other_->Port(), "GET", path, "", me.token).status, 200);
}

TEST_F(SharedStoreTest, SlowStatementIsCutByTheTimeOut) {
    Account me = SignUp("me@example.com");
    std::string path = "/db/users/users/" + me.uid + ".json";
    ASSERT_EQ(Send("PUT", path, "1", me.token).status, 200);
    // Another session holds the table, so every statement of the cloud waits.
    twinsight::testing::PostgresServer::Session blocker(storeUrl_);
    ASSERT_TRUE(blocker.Exec("BEGIN; LOCK TABLE nodes IN ACCESS EXCLUSIVE MODE"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send("GET", path, "", me.token).status, 503);
    EXPECT_EQ(Send("PUT", path, "2", me.token).status, 503);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(blocker.Exec("ROLLBACK"));
    EXPECT_EQ(Send("GET", path, "", me.token).json, 1);
    EXPECT_EQ(Send("PUT", path, "2", me.token).status, 200);
}

}  // namespace
}  // namespace twinsight::cloud::testing
