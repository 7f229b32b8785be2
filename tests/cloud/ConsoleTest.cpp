// The operator console's calls (the page itself is driven in a real browser
// by console/console-test.js): the token rule, what may be edited, the
// tournaments with standings and time left, the hashed token store, and
// tokens listed and revoked by the program while a cloud serves.
#include <fstream>
#include <sstream>

#include "CloudProcess.h"
#include "CloudTestSupport.h"
#include "Console.h"
#include "SqliteTreeStore.h"
#include "support/TempDir.h"

namespace twinsight::cloud::testing {
namespace {

class ConsoleTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.consoleEditsUsers = editsUsers_;
        options.tournamentDurationSeconds = 1000;
    }
    void SetUp() override {
        CloudTest::SetUp();
        std::string error;
        auto token = server_->IssueOperatorToken(&error);
        ASSERT_TRUE(token) << error;
        token_ = *token;
    }
    Reply Call(const std::string& method, const std::string& call, const std::string& body = "") {
        return Send(method, "/console/api/" + call, body, token_);
    }
    bool editsUsers_ = false;
    std::string token_;
};

TEST_F(ConsoleTest, EveryCallNeedsAnOperatorToken) {
    Account player = SignUp("p@example.com");
    for (const std::string& token : {std::string(), std::string("nonsense"), player.token}) {
        Reply r = Send("GET", "/console/api/tree?db=config", "", token);
        EXPECT_EQ(r.status, 401) << token;
        EXPECT_EQ(r.json, nlohmann::json({{"error", "operator token required"}}));
        EXPECT_EQ(Send("PUT", "/console/api/tree?db=config&path=a", "1", token).status, 401);
    }
    EXPECT_EQ(Call("GET", "tree?db=config").status, 200);
    EXPECT_EQ(Send("GET", "/console").status, 200);  // the page asks for the token itself
    // The store keeps the hash only.
    EXPECT_EQ(Call("GET", "tree?db=_operators").status, 400);
    server_->Stop();
    SqliteTreeStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dir_.path() / "store" / "tree.db", true, &error)) << error;
    std::string kept = store.Read(Console::kInstance, TreePath(), &error)->dump();
    EXPECT_EQ(kept.find(token_), std::string::npos);
    EXPECT_NE(kept.find("tokens"), std::string::npos);
}

TEST_F(ConsoleTest, ConfigIsEditableUsersAndStatisticsAreNot) {
    Account player = SignUp("p@example.com");
    Send("PUT", "/db/users/users/" + player.uid + "/coins.json", "5", player.token);
    struct Case {
        std::string call, body;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {"tree?db=config&path=config/motd", "\"hi\"", 200},
             {"tree?db=config&path=config/motd", "{bad", 400},
             {"tree?db=config&path=", "{}", 400},
             {"tree?db=users&path=users/" + player.uid + "/coins", "9", 403},
             {"tree?db=statistics&path=x", "1", 403},
             {"tree?db=_auth&path=x", "1", 403},
             {"tree?db=config&path=a/../b", "1", 400},
         })
        EXPECT_EQ(Call("PUT", c.call, c.body).status, c.status) << c.call << " " << c.body;
    EXPECT_EQ(Send("GET", "/db/config/config/motd.json", "", player.token).json, "hi");
    Reply level = Call("GET", "tree?db=users&path=users/" + player.uid);
    ASSERT_EQ(level.status, 200);
    EXPECT_EQ(level.json["editable"], false);
    EXPECT_EQ(level.json["children"],
              nlohmann::json::parse(R"([{"key":"coins","kind":"value","value":5}])"));
    // Started with the flag, users' records can be changed too.
    editsUsers_ = true;
    RestartServer();
    EXPECT_EQ(Call("PUT", "tree?db=users&path=users/" + player.uid + "/coins", "9").status, 200);
    EXPECT_EQ(Send("GET", "/db/users/users/" + player.uid + "/coins.json", "", player.token).json,
              9);
}

TEST_F(ConsoleTest, TournamentsShowStandingsAndTimeLeft) {
    Account ann = SignUp("ann@example.com");
    nlohmann::json user = {
        {"uuid", ann.uid}, {"tournamentId", ""}, {"range", 30}, {"name", "Ann"}, {"img", ""}};
    Reply placed = Send("POST", "/functions/checkTournament",
                        nlohmann::json{{"data", {{"user", user}}}}.dump(), ann.token);
    ASSERT_EQ(placed.status, 200) << placed.body;
    std::string id = placed.json["result"];
    Send("PATCH", "/db/users/current_leaderboards/range_30/" + id + "/players/" + ann.uid + ".json",
         R"({"points":700})", ann.token);
    clock_->Advance(400);
    Reply r = Call("GET", "tournaments");
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json["tournaments"].size(), 1u);
    const auto& t = r.json["tournaments"][0];
    EXPECT_EQ(t["id"], id);
    EXPECT_EQ(t["bucket"], "range_30");
    EXPECT_EQ(t["secondsLeft"], 600);
    EXPECT_EQ(t["finished"], false);
    ASSERT_EQ(t["standings"].size(), 1u);  // no roster was seeded, so no bots
    EXPECT_EQ(t["standings"][0],
              nlohmann::json({{"name", "Ann"}, {"points", 700}, {"player", true}}));
    EXPECT_EQ(r.body.find(ann.uid), std::string::npos) << "the standings name no user ids";
}

// Operator tokens made, listed and revoked by `twinsight-cloud operator-token`
// beside a serving process on the same store: a revoked token is refused
// there at once, the others still work, and no list shows a token itself.
TEST(OperatorTokenCommandTest, RevokedTokensAreRefusedByTheRunningCloud) {
    twinsight::testing::TempDir dir;
    const std::string store = (dir / "store").string();
    auto run = [&](std::vector<std::string> args, std::string* out = nullptr,
                   std::string* errors = nullptr) {
        args.insert(args.begin(), "operator-token");
        args.insert(args.end(), {"--store", store});
        return CloudProcess::Run(args, out, errors);
    };
    std::string named, plain;
    ASSERT_EQ(run({"--name", "night shift"}, &named), 0);
    ASSERT_EQ(run({}, &plain), 0);
    for (std::string* token : {&named, &plain}) {
        ASSERT_FALSE(token->empty());
        token->pop_back();  // the line's end
    }
    CloudProcess cloud;
    ASSERT_TRUE(cloud.Start({"--store", store}));
    auto status = [&](const std::string& token) {
        httplib::Client client("127.0.0.1", cloud.Port());
        auto r = client.Get("/console/api/tree?db=config", {{"Authorization", "Bearer " + token}});
        return r ? r->status : -1;
    };
    EXPECT_EQ(status(named), 200);
    EXPECT_EQ(status(plain), 200);

    std::string list;
    ASSERT_EQ(run({"--list"}, &list), 0);
    EXPECT_EQ(list.find(named), std::string::npos);
    EXPECT_EQ(list.find(plain), std::string::npos);
    // "ID  CREATED  [NAME]" a line.
    std::string namedId, plainId;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        bool isNamed = line.size() > 11 && line.compare(line.size() - 11, 11, "night shift") == 0;
        (isNamed ? namedId : plainId) = line.substr(0, line.find(' '));
    }
    ASSERT_EQ(namedId.size(), 12u) << list;
    ASSERT_EQ(plainId.size(), 12u) << list;

    // By the token itself, while the cloud serves.
    std::string out;
    ASSERT_EQ(run({"--revoke", named}, &out), 0);
    EXPECT_EQ(out, "revoked " + namedId + "\n");
    EXPECT_EQ(status(named), 401);
    EXPECT_EQ(status(plain), 200);
    // Refused: what names no token (too little of an id, a revoked one, a
    // wrong one) and a missing argument.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {{"--revoke", plainId.substr(0, 3)}, 1, "no operator token is "},
             {{"--revoke", named}, 1, "no operator token is "},
             {{"--revoke", "nonsense"}, 1, "no operator token is nonsense"},
             {{"--revoke"}, 2, "usage"},
             {{"--list", "--revoke", plainId}, 2, "usage"},
         }) {
        std::string errors;
        EXPECT_EQ(run(c.args, nullptr, &errors), c.exit) << c.args.back();
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    }
    EXPECT_EQ(status(plain), 200);
    // By the id --list shows.
    ASSERT_EQ(run({"--revoke", plainId}, &out), 0);
    EXPECT_EQ(status(plain), 401);
    list.clear();
    ASSERT_EQ(run({"--list"}, &list), 0);
    EXPECT_EQ(list, "");
}

}  // namespace
}  // namespace twinsight::cloud::testing
