// The callable functions, seeding, and a tournament from its start to its
// prizes, with the server's clock moved by hand.
#include <fstream>
#include <map>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

// Seeds a running cloud from a small content folder and drives its callable functions over HTTP,
// with a clock that moves when a test advances it. The setup starts the server first, then writes
// the JSON files and seeds them, so each test begins with known rewards and three possible bots.
// Tests sign players up, place them through the tournament function and read the resulting nodes
// back through the database paths. The tournament test depends on its order: placement, points,
// expiry, settlement, then removal, all on one clock.
class FunctionsTest : public CloudTest {
  protected:
    // Runs inside the base SetUp, before content_ is set, so it may use constants only. The tests'
    // expected numbers follow from these: a third player overflows the limit of 2, and points
    // halfway lie between 150 and 300.
    void Configure(CloudServerOptions& options) override {
        options.tournamentDurationSeconds = 1000;
        options.tournamentPlayerLimit = 2;
        options.tournamentBots = 3;
        options.botMinPoints = 300;
        options.botMaxPoints = 600;
    }
    void SetUp() override {
        CloudTest::SetUp();
        content_ = dir_.path() / "content";
        std::filesystem::create_directories(content_ / "db");
        std::filesystem::create_directories(content_ / "resources" / "Jsons");
        Write("db/config.json", R"({"config":{"tournament":{"rewards":{
              "place_1":{"coins":1000,"hint":2},"place_2":{"coins":500}}}},"games_v1":{"default":[{"id":0}]}})");
        Write("db/users.json", R"({"users":{"intruder":{"coins":1}},"motd":"hello"})");
        Write("resources/Jsons/opponents.json", R"({"opponents":[
              {"uuid":"b1","name":"Bot One","img":"users_images/default*a.jpg","gender":1},
              {"uuid":"b2","name":"Bot Two","img":"users_images/default*b.jpg","gender":0},
              {"uuid":"b3","name":"Bot Three","img":"users_images/default*c.jpg","gender":0}]})");
        std::string error;
        ASSERT_TRUE(server_->Seed(content_, &error)) << error;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Seed reads it. The target folder must already exist.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(content_ / rel) << text;
    }

    Account Player(const std::string& name) {
        Account a = SignUp(name + "@example.com");
        Send("PUT", "/db/users/users/" + a.uid + ".json",
             nlohmann::json{{"uuid", a.uid}, {"name", name}}.dump(), a.token);
        return a;
    }
    // `current` is the tournament the player claims to be in, empty for none. The name sent is
    // always "N", whatever the profile holds.
    Reply Check(const Account& a, int range, const std::string& current) {
        nlohmann::json user = {{"uuid", a.uid},
                               {"tournamentId", current},
                               {"range", range},
                               {"name", "N"},
                               {"img", ""}};
        return Send("POST", "/functions/checkTournament",
                    nlohmann::json{{"data", {{"user", user}}}}.dump(), a.token);
    }
    nlohmann::json Read(const std::string& path, const Account& a) {
        return Send("GET", "/db/users/" + path + ".json", "", a.token).json;
    }
    // Takes the bucket from the id, not from the player's present range: "30*x" gives
    // "current_leaderboards/range_30/30*x". That keeps the path right after a player's range has
    // moved on.
    static std::string Node(const std::string& id) {
        return "current_leaderboards/range_" + id.substr(0, id.find('*')) + "/" + id;
    }
    std::filesystem::path content_;
};

TEST_F(FunctionsTest, ServerTimeIsWholeUtcSeconds) {
    // The fraction shows that time is cut, not rounded: rounding .75 would end in 801.
    clock_->SetUnixSeconds(4102444800.75);  // beyond 32 bits
    Account a = SignUp("t@example.com");
    Reply r = Send("POST", "/functions/getServerTime", "", a.token);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(r.json["result"].is_number_integer());
    EXPECT_EQ(r.json["result"].get<int64_t>(), 4102444800LL);
    EXPECT_EQ(Send("POST", "/functions/getServerTime", "").status, 401);
    EXPECT_EQ(Send("POST", "/functions/nothing", "{}", a.token).status, 404);
    // An empty body is accepted above, but one that is present must parse, even for a function
    // that needs no arguments.
    EXPECT_EQ(Send("POST", "/functions/getServerTime", "{oops", a.token).status, 400);
}

TEST_F(FunctionsTest, SeedingReplacesConfigAndNeverTouchesProfiles) {
    Account a = Player("Ann");
    EXPECT_EQ(Send("GET", "/db/config/games_v1/default.json", "", a.token).json,
              nlohmann::json::parse(R"([{"id":0}])"));
    Write("db/config.json", R"({"config":{"version":{"ios":"2.0.0"}}})");
    // Offers coins for a real profile that has none, so a null read afterwards proves the seed
    // skipped it.
    Write("db/users.json", R"({"users":{")" + a.uid + R"(":{"coins":0}}})");
    std::string error;
    ASSERT_TRUE(server_->Seed(content_, &error)) << error;
    // Comparing the whole tree shows replacement rather than merging: the earlier rewards and
    // games_v1 must be gone.
    EXPECT_EQ(Send("GET", "/db/config/.json", "", a.token).json,
              nlohmann::json::parse(R"({"config":{"version":{"ios":"2.0.0"}}})"));
    EXPECT_EQ(Read("users/" + a.uid + "/name", a), "Ann");
    EXPECT_EQ(Read("users/" + a.uid + "/coins", a), nullptr);
    // A broken seed changes nothing.
    Write("db/config.json", R"({"config": )");
    EXPECT_FALSE(server_->Seed(content_, &error));
    EXPECT_NE(error.find("config.json"), std::string::npos);
    EXPECT_EQ(Send("GET", "/db/config/config/version/ios.json", "", a.token).json, "2.0.0");
}

TEST_F(FunctionsTest, CheckTournamentRefusesBadCalls) {
    Account a = Player("Ann"), b = Player("Bob");
    // Bob's uuid is sent with Ann's token; a caller may place only itself.
    nlohmann::json other = {{"uuid", b.uid}, {"tournamentId", ""}, {"range", 30}};
    EXPECT_EQ(Send("POST", "/functions/checkTournament",
                   nlohmann::json{{"data", {{"user", other}}}}.dump(), a.token)
                  .status,
              403);
    nlohmann::json noRange = {{"uuid", a.uid}, {"tournamentId", ""}};
    EXPECT_EQ(Send("POST", "/functions/checkTournament",
                   nlohmann::json{{"data", {{"user", noRange}}}}.dump(), a.token)
                  .status,
              400);
    EXPECT_EQ(Send("POST", "/functions/checkTournament", R"({"data":"x"})", a.token).status, 400);
    // None of the refused calls may leave a half-made tournament behind.
    EXPECT_EQ(Read("current_leaderboards", a), nullptr);
}

TEST_F(FunctionsTest, TournamentLifeFromPlacementToPrizes) {
    Account ann = Player("Ann"), bob = Player("Bob"), cat = Player("Cat");
    Reply first = Check(ann, 30, "");
    ASSERT_EQ(first.status, 200) << first.body;
    std::string id = first.json["result"];
    EXPECT_EQ(id.rfind("30*", 0), 0u) << id;
    nlohmann::json node = Read(Node(id), ann);
    // The clock has not moved since the start, so expiry is its initial value plus the 1000 second
    // duration.
    EXPECT_EQ(node["expire"], 1767225600 + 1000);
    ASSERT_EQ(node["bots"].size(), 3u);
    for (const auto& bot : node["bots"]) EXPECT_EQ(bot["points"], 0);
    EXPECT_EQ(node["players"][ann.uid]["uuid"], ann.uid);

    // Bob joins the same tournament; it is then full, so Cat gets a new one.
    EXPECT_EQ(Check(bob, 30, "").json["result"], id);
    std::string catId = Check(cat, 30, "").json["result"];
    EXPECT_NE(catId, id);
    EXPECT_EQ(catId.rfind("30*", 0), 0u);
    // A player stays in its running tournament, also when its range moved on.
    EXPECT_EQ(Check(ann, 30, id).json["result"], id);
    EXPECT_EQ(Check(ann, 91, id).json["result"], id);

    // Bots gain points over the tournament's life.
    clock_->Advance(500);
    server_->RunMaintenance();
    node = Read(Node(id), ann);
    for (const auto& bot : node["bots"]) {
        // At 500 of 1000 seconds a bot has half its final score: 300 / 2 = 150 at least, 600 / 2 =
        // 300 at most.
        EXPECT_GE(bot["points"].get<int>(), 150);
        EXPECT_LE(bot["points"].get<int>(), 300);
    }
    // The players push their points, as the game does.
    ASSERT_EQ(Send("PATCH", "/db/users/" + Node(id) + "/players/" + ann.uid + ".json",
                   R"({"points":9000})", ann.token)
                  .status,
              200);
    // 450 lies inside the bots' final range of 300 to 600, so Bob's place varies, while Ann's 9000
    // beats every bot.
    ASSERT_EQ(Send("PATCH", "/db/users/" + Node(id) + "/players/" + bob.uid + ".json",
                   R"({"points":450})", bob.token)
                  .status,
              200);

    // After it expires, the next check settles it and places Ann anew.
    clock_->Advance(600);
    // The clock now stands 1100 seconds after the start, past the expiry at 1000. No maintenance
    // runs in between, so this call itself must settle the old tournament.
    std::string next = Check(ann, 30, id).json["result"];
    EXPECT_NE(next, id);
    EXPECT_NE(next, catId);  // Cat's tournament has expired too
    node = Read(Node(id), ann);
    EXPECT_EQ(node["finished"], true);
    int botsAhead = 0;
    for (const auto& bot : node["bots"]) {
        EXPECT_GE(bot["points"].get<int>(), 300);
        // Ties count as ahead, so a bot with exactly 450 pushes Bob down one place.
        botsAhead += bot["points"].get<int>() >= 450 ? 1 : 0;
    }
    // Ann won: one prize entry per kind, and a first place.
    nlohmann::json prizes = Read("users/" + ann.uid + "/tournament_prizes", ann);
    ASSERT_EQ(prizes.size(), 2u) << prizes;
    std::map<std::string, int> got;
    for (const auto& p : prizes) {
        EXPECT_EQ(p["tournament"], id);
        // The place_1 reward has two kinds, coins and hint, and each becomes an entry of its own.
        // The single key makes begin() enough, and the map makes their order irrelevant.
        ASSERT_EQ(p["prize"].size(), 1u);
        got[p["prize"].begin().key()] = p["prize"].begin().value();
    }
    EXPECT_EQ(got, (std::map<std::string, int>{{"coins", 1000}, {"hint", 2}}));
    // Statistics count places from zero, so first place is place_0 here but place_1 in the
    // configured rewards.
    EXPECT_EQ(Read("users/" + ann.uid + "/tournament_statistics/win/place_0/" + id, ann), true);
    // Bob's place counts the bots ahead of him (equal points keep bots ahead).
    int bobPlace = 2 + botsAhead;
    nlohmann::json bobStats = Read("users/" + bob.uid + "/tournament_statistics", bob);
    // The first three places are wins, stored by zero-based place; lower ones go under fail with
    // the one-based number. Third is stored as place_2, fourth as the value 4.
    if (bobPlace <= 3) {
        EXPECT_EQ(bobStats["win"]["place_" + std::to_string(bobPlace - 1)][id], true) << bobStats;
    } else {
        EXPECT_EQ(bobStats["fail"][id], bobPlace) << bobStats;
    }
    nlohmann::json bobPrizes = Read("users/" + bob.uid + "/tournament_prizes", bob);
    // Rewards exist for two places only, so a third place counts as a win yet brings no prize.
    EXPECT_EQ(bobPrizes.is_null(), bobPlace != 2) << bobPrizes;
    // Settling happens once, however often the cloud looks again.
    server_->RunMaintenance();
    Check(bob, 30, id);
    EXPECT_EQ(Read("users/" + ann.uid + "/tournament_prizes", ann).size(), 2u);
    // A finished node stays for one more duration, then goes.
    clock_->Advance(1001);
    // 2101 seconds after the start, a full duration has passed whether counted from the expiry at
    // 1000 or the settlement at 1100.
    server_->RunMaintenance();
    EXPECT_EQ(Read(Node(id), ann), nullptr);
}

}  // namespace
}  // namespace twinsight::cloud::testing
