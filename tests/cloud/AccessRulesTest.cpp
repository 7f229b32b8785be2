// Every access rule from both sides: the owner (or any signed-in user where
// allowed) succeeds, everybody else is refused and nothing is written.
#include <fstream>

#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

// Gives every test the same start: two accounts, a seeded config and a tournament that Ann has
// joined and Bob has not. Bob thus serves as the signed-in user who owns none of the paths under
// test.
class AccessRulesTest : public CloudTest {
  protected:
    void SetUp() override {
        // Must come first, as signing up and seeding below use the server the base class prepares.
        CloudTest::SetUp();
        ann_ = SignUp("ann@example.com");
        bob_ = SignUp("bob@example.com");
        // Config and a tournament with Ann placed in it, as seeding and the cloud write them.
        TempDirSeed();
        int status = 0;
        Reply r = Send("POST", "/functions/checkTournament",
                       nlohmann::json{{"data",
                                       {{"user",
                                         {{"uuid", ann_.uid},
                                          {"tournamentId", ""},
                                          {"range", 30},
                                          {"name", "Ann"},
                                          {"img", ""}}}}}}
                           .dump(),
                       ann_.token);
        // Fatal, since the tournament's path is put together from this reply. The range of 30 sent
        // above returns in the path as "range_30", followed by the key the function answered with.
        ASSERT_EQ(r.status, 200) << r.body;
        tournament_ =
            "/db/users/current_leaderboards/range_30/" + r.json["result"].get<std::string>();
        (void)status;
    }
    // The file's name gives the database and its outer key the first step inside it, which is why
    // the value is read at /db/config/config/starChest. The stream is a temporary and closes at
    // the end of its statement, so Seed finds the whole file.
    void TempDirSeed() {
        auto content = dir_.path() / "content";
        std::filesystem::create_directories(content / "db");
        std::ofstream(content / "db" / "config.json") << R"({"config":{"starChest":{"value":20}}})";
        std::string error;
        ASSERT_TRUE(server_->Seed(content, &error)) << error;
    }
    Account ann_, bob_;
    std::string tournament_;
};

// Sends a list of single requests in order against one store, then reads the data back. The order
// is part of the test: "record rewritten" is refused because "new record" has just created REQ1,
// and "patch reusing a key" needs the REQ2 stored by the patch before it.
TEST_F(AccessRulesTest, EachRuleAllowsItsOwnerAndRefusesOthers) {
    std::string annProfile = "/db/users/users/" + ann_.uid;
    std::string annEntry = tournament_ + "/players/" + ann_.uid;
    struct Case {
        const char* name;
        std::string method, path, body;
        const Account* who;  // null: no token
        int status;
    };
    // A patch is judged as a whole: the one mixing Ann's lives with Bob's is refused entirely,
    // though half of it is her own. Entries in the standings are narrower than profiles: their
    // owner may patch points, name and img or put a number in points, but may not replace the
    // entry or touch isTop.
    const std::vector<Case> cases = {
        // config
        {"config read signed in", "GET", "/db/config/config/starChest.json", "", &ann_, 200},
        {"config read anonymous", "GET", "/db/config/config.json", "", nullptr, 401},
        {"config write", "PUT", "/db/config/config/starChest.json", "1", &ann_, 403},
        // the own profile
        {"profile write by owner", "PUT", annProfile + "/coins.json", "10", &ann_, 200},
        {"profile read by owner", "GET", annProfile + ".json", "", &ann_, 200},
        {"profile read by other", "GET", annProfile + ".json", "", &bob_, 403},
        {"profile write by other", "PUT", annProfile + "/coins.json", "99", &bob_, 403},
        {"profile patch by other", "PATCH", "/db/users/users.json",
         "{\"" + ann_.uid + "/coins\":99}", &bob_, 403},
        {"own profile patched from the root", "PATCH", "/db/users/.json",
         "{\"users/" + ann_.uid + "/lives\":4}", &ann_, 200},
        {"patch mixing own and foreign", "PATCH", "/db/users/.json",
         "{\"users/" + ann_.uid + "/lives\":9,\"users/" + bob_.uid + "/lives\":0}", &ann_, 403},
        {"profile anonymous", "GET", annProfile + ".json", "", nullptr, 401},
        {"all profiles", "GET", "/db/users/users.json", "", &ann_, 403},
        {"users root", "GET", "/db/users/.json", "", &ann_, 403},
        {"bad token", "GET", annProfile + ".json", "", &bob_, 403},
        // the standings
        {"standings read", "GET", tournament_ + ".json", "", &bob_, 200},
        {"standings anonymous", "GET", tournament_ + ".json", "", nullptr, 401},
        {"own entry fields", "PATCH", annEntry + ".json",
         R"({"points":120,"name":"Ann","img":"a*b.jpg"})", &ann_, 200},
        {"own points", "PUT", annEntry + "/points.json", "150", &ann_, 200},
        {"own other member", "PUT", annEntry + "/isTop.json", "true", &ann_, 403},
        {"own entry replaced", "PUT", annEntry + ".json", R"({"points":1})", &ann_, 403},
        {"points of wrong type", "PUT", annEntry + "/points.json", "\"many\"", &ann_, 403},
        {"entry of another", "PATCH", annEntry + ".json", R"({"points":0})", &bob_, 403},
        {"own entry in a tournament never joined", "PATCH",
         tournament_ + "/players/" + bob_.uid + ".json", R"({"points":5})", &bob_, 403},
        {"entry in a missing tournament", "PATCH",
         "/db/users/current_leaderboards/range_30/30*nope/players/" + ann_.uid + ".json",
         R"({"points":5})", &ann_, 403},
        {"bots", "PUT", tournament_ + "/bots/bot_000/points.json", "9999", &ann_, 403},
        {"expire", "PUT", tournament_ + "/expire.json", "0", &ann_, 403},
        {"push into standings", "POST", tournament_ + "/players.json", "{}", &ann_, 403},
        // statistics
        {"new record", "PUT", "/db/statistics/def_levels/REQ1.json", R"({"gameType":"def_levels"})",
         &ann_, 200},
        {"record rewritten", "PUT", "/db/statistics/def_levels/REQ1.json", R"({"gameType":"x"})",
         &bob_, 403},
        {"records patched in", "PATCH", "/db/statistics/def_levels.json",
         R"({"REQ2":{"a":1},"REQ3":{"a":2}})", &ann_, 200},
        {"patch reusing a key", "PATCH", "/db/statistics/def_levels.json",
         R"({"REQ4":{"a":1},"REQ2":{"a":9}})", &ann_, 403},
        {"pushed record", "POST", "/db/statistics/store_products.json",
         R"({"storeType":"store_products"})", &ann_, 200},
        {"own summary", "PUT", "/db/statistics/users/" + ann_.uid + ".json", R"({"coins":1})",
         &ann_, 200},
        {"own summary replaced", "PUT", "/db/statistics/users/" + ann_.uid + ".json",
         R"({"coins":2})", &ann_, 200},
        {"summary of another", "PUT", "/db/statistics/users/" + ann_.uid + ".json",
         R"({"coins":3})", &bob_, 403},
        {"statistics read", "GET", "/db/statistics/def_levels/REQ1.json", "", &ann_, 403},
        {"statistics elsewhere", "PUT", "/db/statistics/other/x.json", R"({"a":1})", &ann_, 403},
        {"record removed", "DELETE", "/db/statistics/def_levels/REQ1.json", "", &ann_, 403},
    };
    for (const auto& c : cases) {
        std::string token = c.who ? c.who->token : "";
        // This row is recognised by its name: the token and the expected status of 401 are both
        // set here, overriding the account and the 403 written in the table. Renaming the row
        // would turn it into a plain request by Bob.
        if (std::string(c.name) == "bad token") token = "not-a-token";
        Reply r = Send(c.method, c.path, c.body, token);
        int expected = std::string(c.name) == "bad token" ? 401 : c.status;
        EXPECT_EQ(r.status, expected) << c.name << ": " << r.body;
        // Each refusal has to explain itself with an "error" member in its JSON, whether it is a
        // 401 or a 403.
        if (expected != 200) {
            EXPECT_TRUE(r.json.contains("error")) << c.name;
        }
    }
    // What was refused left no trace.
    EXPECT_EQ(Send("GET", annProfile + "/coins.json", "", ann_.token).json, 10);
    // Ann's own patch from the root stored 4; a 9 would mean that the refused mixed patch had been
    // applied in part.
    EXPECT_EQ(Send("GET", annProfile + "/lives.json", "", ann_.token).json, 4);
    nlohmann::json entry = Send("GET", annEntry + ".json", "", ann_.token).json;
    // The patch stored 120 and the later write 150. Bob's patch to 0 and the replacement with 1
    // must both have left it alone.
    EXPECT_EQ(entry["points"], 150);
    // Still false although Ann tried to put true there; the uuid below shows that the entry was
    // not replaced by a bare {"points":1}.
    EXPECT_EQ(entry["isTop"], false);
    EXPECT_EQ(entry["uuid"], ann_.uid);
    // A path with nothing stored reads as null with no error, so null shows that Bob's patch
    // created no entry for him.
    EXPECT_TRUE(
        Send("GET", tournament_ + "/players/" + bob_.uid + ".json", "", bob_.token).json.is_null());
    // Likewise, patching an entry of a tournament that does not exist must not bring the
    // tournament into being.
    EXPECT_TRUE(Send("GET", "/db/users/current_leaderboards/range_30/30*nope.json", "", ann_.token)
                    .json.is_null());
}

// The rules as a table: for every kind of database path, who may read it and
// who may set, delete, push into or update it. The test crosses every row
// with every kind of caller and every method and sends each request.
TEST_F(AccessRulesTest, EveryPathCallerAndMethodFollowsTheRuleTable) {
    // Says which callers a rule lets through. SignedIn includes the owner, and Nobody shuts out
    // the owner as well.
    enum class Who { Nobody, SignedIn, Owner };  // the owner of every row is Ann
    struct Row {
        const char* kind;
        std::string path;  // "{key}" becomes a fresh key for each request
        // One rule for each kind of request: GET and HEAD share `read`, PUT is `set`, DELETE is
        // `remove`, POST is `push` and PATCH is `update`.
        Who read, set, remove, push, update;
        // It has to be a body the rule accepts, so that a 403 in an allowed cell points to the
        // access rule and not to the contents.
        std::string value;  // a body the rule accepts where it allows a write
        std::string patch;  // the PATCH body
    };
    const std::string ann = "/db/users/users/" + ann_.uid;
    const std::string entry = tournament_ + "/players/" + ann_.uid;
    const std::string summary = "/db/statistics/users/" + ann_.uid;
    using W = Who;
    // PUT and PATCH are separate rights, as two rows show: an entry may be patched by its owner
    // but not put, while its points may be put but not patched. For records, any signed-in user
    // may create one, yet nobody may read, delete or patch it. Only statuses are compared, so it
    // does not matter that the profile rows overwrite and delete what they work on.
    const std::vector<Row> rows = {
        {"config root", "/db/config", W::SignedIn, W::Nobody, W::Nobody, W::Nobody, W::Nobody, "1",
         R"({"a":1})"},
        {"config value", "/db/config/config/starChest", W::SignedIn, W::Nobody, W::Nobody,
         W::Nobody, W::Nobody, "1", R"({"value":1})"},
        {"users root", "/db/users", W::Nobody, W::Nobody, W::Nobody, W::Nobody, W::Nobody, "1",
         R"({"a":1})"},
        {"all profiles", "/db/users/users", W::Nobody, W::Nobody, W::Nobody, W::Nobody, W::Nobody,
         "1", R"({"a":1})"},
        {"a profile", ann, W::Owner, W::Owner, W::Owner, W::Owner, W::Owner, R"({"coins":1})",
         R"({"lives":2})"},
        {"a profile value", ann + "/coins", W::Owner, W::Owner, W::Owner, W::Owner, W::Owner, "5",
         R"({"a":1})"},
        {"standings of a range", "/db/users/current_leaderboards/range_30", W::SignedIn, W::Nobody,
         W::Nobody, W::Nobody, W::Nobody, "1", R"({"a":1})"},
        {"a tournament", tournament_, W::SignedIn, W::Nobody, W::Nobody, W::Nobody, W::Nobody,
         R"({"expire":0})", R"({"expire":0})"},
        {"an entry", entry, W::SignedIn, W::Nobody, W::Nobody, W::Nobody, W::Owner,
         R"({"points":1})", R"({"points":5,"name":"Ann"})"},
        {"an entry's points", entry + "/points", W::SignedIn, W::Owner, W::Nobody, W::Nobody,
         W::Nobody, "7", R"({"a":1})"},
        {"an entry's other member", entry + "/isTop", W::SignedIn, W::Nobody, W::Nobody, W::Nobody,
         W::Nobody, "true", R"({"a":1})"},
        {"a bot's points", tournament_ + "/bots/bot_000/points", W::SignedIn, W::Nobody, W::Nobody,
         W::Nobody, W::Nobody, "1", R"({"a":1})"},
        {"a record node", "/db/statistics/def_levels", W::Nobody, W::Nobody, W::Nobody, W::SignedIn,
         W::SignedIn, R"({"a":1})", R"({"{key}":{"a":1}})"},
        {"a new record", "/db/statistics/def_levels/{key}", W::Nobody, W::SignedIn, W::Nobody,
         W::Nobody, W::Nobody, R"({"a":1})", R"({"a":1})"},
        {"a user summary", summary, W::Nobody, W::Owner, W::Nobody, W::Nobody, W::Nobody,
         R"({"coins":1})", R"({"coins":1})"},
        {"other statistics", "/db/statistics/other/x", W::Nobody, W::Nobody, W::Nobody, W::Nobody,
         W::Nobody, R"({"a":1})", R"({"a":1})"},
    };
    // A token that once signed in but whose account is gone.
    Account gone = SignUp("gone@example.com");
    // Fatal, because the revoked-token caller means nothing unless the account is really gone. The
    // token text is kept in `gone` and used below.
    ASSERT_EQ(Send("POST", "/auth/delete", "", gone.token).status, 200);
    struct Caller {
        const char* kind;
        std::string token;
        bool owner;
    };
    // The first two must get 401 everywhere and the last two 200 or 403. `owner` is true for Ann
    // alone, since the owned rows are built from her uid.
    const std::vector<Caller> callers = {
        {"no token", "", false},
        {"a revoked token", gone.token, false},
        {"the owner", ann_.token, true},
        {"another user", bob_.token, false},
    };
    // Shared by all rows and callers, so a key is not handed out twice in the test.
    int fresh = 0;
    size_t cells = 0;
    for (const auto& row : rows) {
        for (const auto& caller : callers) {
            for (const char* method : {"GET", "HEAD", "PUT", "DELETE", "POST", "PATCH"}) {
                std::string m = method;
                Who rule = m == "GET" || m == "HEAD" ? row.read
                           : m == "PUT"              ? row.set
                           : m == "DELETE"           ? row.remove
                           : m == "POST"             ? row.push
                                                     : row.update;
                // For a PUT on an entry's points the rule is Owner, so Ann is allowed and Bob is
                // not. For a GET of the same path it is SignedIn, and both are.
                bool allowed = rule == Who::SignedIn || (rule == Who::Owner && caller.owner);
                // Who the caller is gets settled before what the caller may do: without a valid
                // token the answer is 401 even on paths closed to everybody, and 403 is left for
                // known users.
                int expected = caller.token.empty() || caller.token == gone.token ? 401
                               : allowed                                          ? 200
                                                                                  : 403;
                // A record can be created only once, so reusing a key would give 403 where the
                // table says 200. Takes its text by value, because the row's template is needed
                // again for the next request: ".../{key}" may become ".../R1" now and ".../R2"
                // next time. Text without the mark passes unchanged.
                auto freshen = [&](std::string text) {
                    size_t at = text.find("{key}");
                    if (at != std::string::npos) text.replace(at, 5, "R" + std::to_string(++fresh));
                    return text;
                };
                std::string path = freshen(row.path) + ".json";
                std::string body = m == "PATCH" ? freshen(row.patch) : row.value;
                int status;
                // A HEAD reply has no body to parse, so it goes through a plain client and only
                // the status is kept.
                if (m == "HEAD") {
                    httplib::Client client("127.0.0.1", server_->Port());
                    httplib::Headers headers;
                    // With no token the header is left out altogether rather than sent with an
                    // empty value.
                    if (!caller.token.empty())
                        headers.emplace("Authorization", "Bearer " + caller.token);
                    auto r = client.Head(path, headers);
                    // No reply at all becomes 0, which matches none of the expected statuses and
                    // so fails the cell.
                    status = r ? r->status : 0;
                } else {
                    status = Send(m, path, body, caller.token).status;
                }
                EXPECT_EQ(status, expected)
                    << m << " of " << row.kind << " by " << caller.kind << " (" << path << ")";
                ++cells;
            }
        }
    }
    // Guards the crossing itself: 16 rows, 4 callers and 6 methods make 384 requests, and a cell
    // skipped by a later change to the loops would show here.
    EXPECT_EQ(cells, rows.size() * callers.size() * 6);
}

// Asking for an event stream must not be a way round the read rules. Both requests are ones the
// server has to refuse, so each should end with a plain status instead of an open stream.
TEST_F(AccessRulesTest, EventStreamsFollowTheReadRules) {
    httplib::Client client("127.0.0.1", server_->Port());
    httplib::Headers headers = {{"Accept", "text/event-stream"},
                                {"Authorization", "Bearer " + bob_.token}};
    auto r = client.Get("/db/users/users/" + ann_.uid + ".json", headers);
    // Fatal, as the reply is dereferenced next and is empty when the request itself failed.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    // Assigning the headers anew also drops Bob's token, so this request is anonymous and gets
    // 401, though any signed-in user may read the config.
    headers = {{"Accept", "text/event-stream"}};
    r = client.Get("/db/config/config.json", headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
}

}  // namespace
}  // namespace twinsight::cloud::testing
