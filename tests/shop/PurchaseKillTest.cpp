#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "daily/ScreenFixture.h"
#include "platform/services/Log.h"
#include "support/SecondProcess.h"

namespace twinsight::testing {
namespace {

using Type = PopupsManager::Type;

// The game killed between the payment and the grant: a second process of
// this test binary signs in to this test's cloud, buys 200 coins in the
// shop and is killed (SIGKILL) at a chosen point: the moment the store
// reports the payment, before anything is granted, or the moment the cloud
// has answered that the grant is stored, before the store hears of it. The
// next start, in this process on the same application root, grants the
// purchase once.
class PurchaseKillTest : public ScreenFixture {
  protected:
    // Where the buyer dies (TS_BUYER_KILL_AT).
    static constexpr const char* kAtPayment = "payment";
    static constexpr const char* kAtStoredGrant = "stored_grant";

    // Runs the buyer and returns how it ended (waitpid status).
    int RunBuyer(const std::filesystem::path& root, const std::string& killAt) {
        return SecondProcess::Run(
            "PurchaseKillBuyer.*",
            {"TS_BUYER_CLOUD=" + cloud_->BaseUrl(), "TS_BUYER_EMAIL=" + cloud_->Email(),
             "TS_BUYER_PASSWORD=" + cloud_->Password(), "TS_BUYER_ROOT=" + root.string(),
             "TS_BUYER_KILL_AT=" + killAt},
            60);
    }
};

TEST_F(PurchaseKillTest, KilledBetweenPaymentAndGrantIsGrantedOnceAtTheNextStart) {
    TempDir game;
    const std::string uid = cloud_->UserId();
    Boot(game.path(), uid);  // the profile exists with its starting coins
    ASSERT_TRUE(StoredBecomes("coins", 100));
    App::ResetForTests();

    const int status = RunBuyer(game.path(), kAtPayment);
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

TEST_F(PurchaseKillTest, KilledAfterTheGrantWasStoredIsNotGrantedAgain) {
    TempDir game;
    const std::string uid = cloud_->UserId();
    Boot(game.path(), uid);
    ASSERT_TRUE(StoredBecomes("coins", 100));
    App::ResetForTests();

    const int status = RunBuyer(game.path(), kAtStoredGrant);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the buyer was to be killed; status " << status;
    const nlohmann::json pending = nlohmann::json::parse(
        std::ifstream(game.path() / "store" / "pending_purchases.json"), nullptr, false);
    ASSERT_TRUE(pending.is_array() && pending.size() == 1u) << "the store never heard of the grant";
    EXPECT_EQ(Stored("coins"), 300) << "the grant reached the cloud before the kill";
    const nlohmann::json granted = Stored("granted_purchases");
    ASSERT_TRUE(granted.is_array() && granted.size() == 1u) << granted.dump();
    EXPECT_EQ(granted[0], pending[0]["transactionId"]) << "noted in the same write";

    // The next start sees the purchase pending and the profile holding it:
    // the store is told, nothing is granted again.
    Boot(game.path(), uid);
    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}}), nullptr);
    EXPECT_TRUE(RunFrames(
        [&] { return App::Instance().purchaseManager->controller->PendingPurchases().empty(); },
        10));
    RunFor(1.0);
    EXPECT_EQ(Stored("coins"), 300);
    EXPECT_EQ(App::Instance().user->coins, 300);
}

// A profile this run loaded before the grant of a pending purchase was
// stored (by a run that ended before the store heard of it) still grants it
// once: the write itself checks the stored transactions. The record keeps
// only the newest of them.
TEST_F(PurchaseKillTest, TheGrantWriteChecksTheStoredTransactionsAndKeepsTheNewest) {
    const size_t kept = User::kGrantedPurchasesKept;
    nlohmann::json older = nlohmann::json::array();
    for (size_t i = 0; i < kept; ++i) older.push_back("local-older-" + std::to_string(i));
    cloud_->Write(cloud_->Users().Child("users/" + cloud_->UserId() + "/granted_purchases"), older);
    App& app = App::Instance();
    ASSERT_FALSE(app.user->HasGrantedPurchase("local-older-7")) << "loaded before the grant";
    const auto pendingFile = root_.path() / "store" / "pending_purchases.json";
    std::filesystem::create_directories(pendingFile.parent_path());
    std::ofstream(pendingFile) << nlohmann::json::array({{{"id", "coins_200"},
                                                          {"transactionId", "local-older-7"},
                                                          {"origin", "shop"},
                                                          {"price", 1.4},
                                                          {"currency", "USD"}}})
                                      .dump();
    ASSERT_EQ(app.purchaseManager->controller->PendingPurchases().size(), 1u);

    ASSERT_NE(PopupsManager::ShowPopup(Type::PopupShop, {{"type", "None"}, {"price", 0}}), nullptr);
    EXPECT_TRUE(
        RunFrames([&] { return app.purchaseManager->controller->PendingPurchases().empty(); }, 10));
    RunFor(0.5);
    EXPECT_EQ(Stored("coins"), 100);
    EXPECT_EQ(app.user->coins, 100);
    EXPECT_EQ(Stored("granted_purchases"), older);
    EXPECT_TRUE(app.user->HasGrantedPurchase("local-older-7"));

    // A new purchase is noted as the newest; the oldest drops out.
    FrameLoop::Main().TickFrames(2);
    Press("Right3/Top/Button");
    ASSERT_TRUE(RunFrames([] { return Pressable("StoreConfirm/Card/Pay"); }, 10));
    Press("StoreConfirm/Card/Pay");
    ASSERT_TRUE(StoredBecomes("coins", 300));
    const nlohmann::json granted = Stored("granted_purchases");
    ASSERT_TRUE(granted.is_array() && granted.size() == kept) << granted.dump();
    EXPECT_EQ(granted.front(), "local-older-1");
    EXPECT_EQ(granted[kept - 2], older.back());
    EXPECT_TRUE(granted.back().get<std::string>().starts_with("local-")) << granted.dump();
    // The game takes the record as stored once the cloud's answer reaches
    // it, a few frames after the cloud holds it.
    EXPECT_TRUE(RunFrames([&] { return app.user->HasGrantedPurchase(granted.back()); }, 10));
    EXPECT_FALSE(app.user->HasGrantedPurchase("local-older-0"));
}

// The buyer's side, run only as the second process of the kill tests above.
class PurchaseKillBuyer : public ScreenFixture {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        if (!std::getenv("TS_BUYER_CLOUD")) GTEST_SKIP() << "run by PurchaseKillTest";
    }
    void TearDown() override {}
};

TEST_F(PurchaseKillBuyer, PaysAndIsKilledWhereTold) {
    const std::string url = std::getenv("TS_BUYER_CLOUD");
    const auto signIn = SecondProcess::SignInToCloud(url, std::getenv("TS_BUYER_EMAIL"),
                                                     std::getenv("TS_BUYER_PASSWORD"));
    ASSERT_TRUE(RunFrames([&] { return signIn->done; }));
    const std::string uid = signIn->uid;
    ASSERT_FALSE(uid.empty());
    Utils::SetInternetChecker([] { return true; });
    Boot(std::getenv("TS_BUYER_ROOT"), uid);
    const std::string killAt = std::getenv("TS_BUYER_KILL_AT");
    static bool paid = false;
    Log::AddSink([killAt](Log::Level, const std::string& line) {
        if (line.rfind("Succes: coins_200", 0) != 0) return;
        // The store has taken the payment and written it down; the grant
        // comes next.
        paid = true;
        if (killAt == "payment") raise(SIGKILL);
    });
    // The cloud has answered that the coins are stored; the store is told
    // next (in the same turn of the UI thread, after the coins event).
    const Subscription killer(*App::Instance().eventsManager, EventsManager::ON_UPDATE_COINS,
                              [killAt](const Payload*) {
                                  if (paid && killAt == "stored_grant") raise(SIGKILL);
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
