/*
 * Checks what TournamentManager::CheckTournaments does to the user, the stored leaderboard and the
 * update event. The first two tests use the fixture's cloud, once answering and once stopped; the
 * last swaps in a scripted function to feed it odd answers. The fixture sets up the cloud first,
 * then a fresh App whose user carries the cloud's account id, and counts leaderboard events in
 * raised.
 */
#include <gtest/gtest.h>

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "platform/cloud/Functions.h"
#include "profile/User.h"
#include "support/CloudFixture.h"
#include "tournaments/TournamentManager.h"

using namespace twinsight;
using nlohmann::json;
using twinsight::testing::CloudFixture;

namespace {

class TournamentCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CloudFixture::Options options;
        options.installDefaults = true;
        cloud = std::make_unique<CloudFixture>(options);
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
        App::ResetForTests();
        App& app = App::Instance();
        ASSERT_TRUE(app.user && app.eventsManager);
        app.user->uuid = cloud->UserId();
        app.user->name = "Tess";
        app.user->img = "users_images/default*cat.jpg";
        ASSERT_TRUE(cloud
                        ->Write(cloud->Users().Child("users/" + cloud->UserId()),
                                {{"uuid", cloud->UserId()}, {"name", "Tess"}})
                        .Succeeded());
        // Counts the events; raised is a running total for the whole test and is not reset between
        // checks.
        leaderboard = Subscription(*app.eventsManager, "ON_UPDATE_LEADERBOARD",
                                   [this](const Payload*) { ++raised; });
    }
    void TearDown() override {
        // The App goes first, while the cloud it was set up with still exists.
        App::ResetForTests();
        cloud.reset();
    }

    // Runs one check and waits until the event came or the cloud went quiet.
    void Check(int expectedEvents) {
        // The manager is a temporary, gone before the wait begins, so an answer that arrives later
        // must not depend on it. As raised adds up, a second check in the same test passes 2.
        TournamentManager().CheckTournaments();
        CloudFixture::RunUntil([&] { return raised >= expectedEvents; });
    }
    std::optional<json> Entry(const std::string& id) {
        // For an id in bucket 30 the path is current_leaderboards/range_30/ID/players/USER.
        // Nothing stored there may come back as no value or as a JSON null.
        return cloud->Read(cloud->Users().Child("current_leaderboards/range_" +
                                                TournamentManager::Bucket(id) + "/" + id +
                                                "/players/" + cloud->UserId()));
    }

    std::unique_ptr<CloudFixture> cloud;
    int raised = 0;
    Subscription leaderboard;
};

}  // namespace

TEST_F(TournamentCheckTest, JoinsARangeRecordsTheIdAndPushesPoints) {
    User& user = *App::Instance().user;
    Check(1);
    ASSERT_EQ(raised, 1);
    const std::string id = user.current_tournament;
    ASSERT_FALSE(id.empty());
    // No passed game: range 30.
    EXPECT_EQ(TournamentManager::Bucket(id), "30");
    auto stored =
        cloud->Read(cloud->Users().Child("users/" + cloud->UserId() + "/currentTournament"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, id);
    auto entry = Entry(id);
    ASSERT_TRUE(entry && entry->is_object());
    // The user has played no games for this tournament yet, so the entry starts at 0.
    EXPECT_EQ((*entry)["points"], 0);
    EXPECT_EQ((*entry)["name"], "Tess");
    EXPECT_EQ((*entry)["img"], "users_images/default*cat.jpg");

    // Points of the games played in this tournament (and only those) count.
    user.default_progress.games = {GameProgress(0, 1, 400, 1.3, id),
                                   GameProgress(1, 2, 350, 1.1, id),
                                   GameProgress(2, 3, 999, 3.3, "old-tournament")};
    // A new name between the checks shows that the second one updates the whole entry and not just
    // the points.
    user.name = "Tessa";
    // The progress says game 2 is passed, so the range is 30 still (index 3).
    Check(2);
    ASSERT_EQ(raised, 2);
    // The second check stays in the tournament that the first one joined.
    EXPECT_EQ(user.current_tournament, id);
    entry = Entry(id);
    ASSERT_TRUE(entry);
    // 400 + 350 from the two games that carry this id; the 999 belongs to "old-tournament" and is
    // left out.
    EXPECT_EQ((*entry)["points"], 750);
    EXPECT_EQ((*entry)["name"], "Tessa");
}

TEST_F(TournamentCheckTest, FailedCallChangesNothing) {
    User& user = *App::Instance().user;
    // A known id is set beforehand, so that clearing or replacing it would show.
    user.current_tournament = "30*before";
    cloud->Server().Stop();
    TournamentManager().CheckTournaments();
    // No event is expected, so there is nothing to wait for; a fixed time gives a wrong one the
    // chance to turn up.
    CloudFixture::RunFor(0.3);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(user.current_tournament, "30*before");
}

namespace {
// A "checkTournament" that answers what the test says.
class ScriptedFunctions : public Functions {
  public:
    explicit ScriptedFunctions(json answer) : answer_(std::move(answer)) {}
    // Notes the call, then answers before returning, so the completion runs inside the caller's
    // own call. The result is always Ok: only the answer's content is under test.
    void Call(const std::string& name, const json& data, CallCompletion done) override {
        calls.emplace_back(name, data);
        done(CloudResult::Ok(), answer_);
    }
    std::vector<std::pair<std::string, json>> calls;

  private:
    json answer_;
};
}  // namespace

TEST_F(TournamentCheckTest, AnswersThatAreNotAUsableIdEndTheCheck) {
    User& user = *App::Instance().user;
    struct Case {
        json answer;
        std::string recorded;  // current_tournament afterwards
    };
    const Case cases[] = {
        {json(91), "30*before"},                      // not a text
        {json("91*ghost"), "91*ghost"},               // no such node: recorded, nothing written
        {json("30*x/players/someone"), "30*before"},  // would leave its node: refused
        {json(""), "30*before"},
    };
    for (const auto& c : cases) {
        // Set again for each case, because the "91*ghost" case replaces it.
        user.current_tournament = "30*before";
        // A new object per case starts with an empty call list, which is what makes the count of
        // exactly 1 below meaningful.
        auto functions = std::make_shared<ScriptedFunctions>(c.answer);
        // Only the function calls are scripted; the databases are still the cloud's, so a stray
        // write could be read back at the end.
        Functions::SetDefaultInstance(functions);
        TournamentManager().CheckTournaments();
        CloudFixture::RunFor(0.3);
        EXPECT_EQ(user.current_tournament, c.recorded) << c.answer.dump();
        // Must stop the test on failure, as the next line reads the first call.
        ASSERT_EQ(functions->calls.size(), 1u);
        const json& sent = functions->calls[0].second["user"];
        EXPECT_EQ(sent["uuid"], cloud->UserId());
        // The request carries the id held before the answer, also in the case where the answer
        // then replaces it.
        EXPECT_EQ(sent["tournamentId"], "30*before");
        EXPECT_EQ(sent["range"], 30);
        EXPECT_EQ(sent["name"], "Tess");
        EXPECT_EQ(sent["img"], "users_images/default*cat.jpg");
    }
    // Covers all four cases together: even the recorded "91*ghost" raises no event.
    EXPECT_EQ(raised, 0);
    // Recording that id must not have created its range: either form of "nothing there" passes.
    auto ghost = cloud->Read(cloud->Users().Child("current_leaderboards/range_91"));
    EXPECT_TRUE(!ghost || ghost->is_null());
    // Puts the cloud's functions back as the default in place of the last scripted object.
    Functions::SetDefaultInstance(cloud->Functions());
}
