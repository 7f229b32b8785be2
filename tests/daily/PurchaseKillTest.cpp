#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "ScreenFixture.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/HttpAuth.h"
#include "platform/cloud/HttpDatabase.h"
#include "platform/services/Log.h"

extern char** environ;

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

// The game killed between the payment and the grant: a second process of
// this test binary signs in to this test's cloud, buys 200 coins in the
// shop and is killed (SIGKILL) the moment the store reports the payment,
// before anything is granted. The next start, in this process on the same
// application root, grants the purchase once.
class PurchaseKillTest : public ScreenFixture {
  protected:
    // Runs the buyer and returns how it ended (waitpid status).
    int RunBuyer(const std::filesystem::path& root) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("TS_BUYER_CLOUD=" + cloud_->BaseUrl());
        env.push_back("TS_BUYER_EMAIL=" + cloud_->Email());
        env.push_back("TS_BUYER_PASSWORD=" + cloud_->Password());
        env.push_back("TS_BUYER_ROOT=" + root.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=PurchaseKillBuyer.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
        int status = 0;
        for (int waited = 0; waited < 1200; ++waited) {
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

TEST_F(PurchaseKillTest, KilledBetweenPaymentAndGrantIsGrantedOnceAtTheNextStart) {
    TempDir game;
    const std::string uid = cloud_->UserId();
    Boot(game.path(), uid);  // the profile exists with its starting coins
    ASSERT_TRUE(StoredBecomes("coins", 100));
    App::ResetForTests();

    const int status = RunBuyer(game.path());
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the buyer was to be killed; status " << status;
    const auto pendingFile = game.path() / "store" / "pending_purchases.json";
    const nlohmann::json pending =
        nlohmann::json::parse(std::ifstream(pendingFile), nullptr, false);
    ASSERT_TRUE(pending.is_array() && pending.size() == 1u) << pending.dump();
    EXPECT_EQ(pending[0]["id"], "coins_200");
    EXPECT_EQ(pending[0]["origin"], "shop");
    EXPECT_EQ(Stored("coins"), 100) << "paid, not granted";

    // The next start: the shop grants what was paid for.
    Boot(game.path(), uid);
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}}), nullptr);
    EXPECT_TRUE(StoredBecomes("coins", 300));
    EXPECT_TRUE(RunFrames(
        [&] { return App::Instance().purchaseManager->controller->PendingPurchases().empty(); },
        10));

    // And once only: another start, another shop, the same coins.
    Boot(game.path(), uid);
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}}), nullptr);
    RunFor(1.0);
    EXPECT_EQ(Stored("coins"), 300);
    EXPECT_EQ(App::Instance().user->coins, 300);
}

// The buyer's side, run only as the second process of the test above.
class PurchaseKillBuyer : public ScreenFixture {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        if (!std::getenv("TS_BUYER_CLOUD")) GTEST_SKIP() << "run by PurchaseKillTest";
    }
    void TearDown() override {}
};

TEST_F(PurchaseKillBuyer, PaysAndIsKilledBeforeTheGrant) {
    const std::string url = std::getenv("TS_BUYER_CLOUD");
    auto connection = std::make_shared<CloudConnection>(url);
    connection->SetReuseConnections(false);
    CloudConnection::SetDefault(connection);
    for (const char* name : {"config", "users", "statistics"}) {
        auto db = std::make_shared<HttpDatabase>(connection, name);
        for (const std::string& at :
             {std::string(name), "/db/" + std::string(name), url + "/db/" + name})
            Database::SetInstance(at, db);
    }
    auto auth = std::make_shared<HttpAuth>(connection);
    Auth::SetDefaultInstance(auth);
    std::string uid;
    bool done = false;
    auth->SignInWithEmailAndPassword(std::getenv("TS_BUYER_EMAIL"),
                                     std::getenv("TS_BUYER_PASSWORD"),
                                     [&](const CloudResult&, const std::optional<AuthUser>& user) {
                                         if (user) uid = user->userId;
                                         done = true;
                                     });
    ASSERT_TRUE(RunFrames([&] { return done; }));
    ASSERT_FALSE(uid.empty());
    Utils::SetInternetChecker([] { return true; });
    Boot(std::getenv("TS_BUYER_ROOT"), uid);
    // The store has taken the payment and written it down; the grant comes
    // next. The game dies here.
    Log::AddSink([](Log::Level, const std::string& line) {
        if (line.rfind("Succes: coins_200", 0) == 0) raise(SIGKILL);
    });
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}}), nullptr);
    FrameLoop::Main().TickFrames(2);
    Press("Right3/Top/Button");
    ASSERT_TRUE(RunFrames([] { return Pressable("StoreConfirm/Card/Pay"); }, 10));
    Press("StoreConfirm/Card/Pay");
    RunFor(5);
    FAIL() << "still alive after paying";
}

}  // namespace
}  // namespace twinsight::testing
