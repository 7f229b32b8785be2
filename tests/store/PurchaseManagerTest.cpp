/*
 * Drives the purchase manager against a real purchase service fed with JSON settings, from
 * initialisation to callback, pending file and analytics. The service answers through the main
 * dispatcher, so a test builds a manager, drains the queue, starts a purchase and drains again
 * before looking at what the callback recorded. Leaving out the first drain is how a test sees the
 * uninitialised state. The purchase callback is static and the internet checker is set globally,
 * so the fixture clears both around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/PurchaseService.h"
#include "store/CurrencyCodeMapper.h"
#include "store/PurchaseManager.h"
#include "support/TempDir.h"

using namespace twinsight;
using Outcome = PurchaseService::Outcome;

namespace {

// What a purchase callback saw.
struct Seen {
    std::string product;  // "" for none
    bool status = false;
};

// Gives each test its own folder, an online switch and a list of the callbacks received.
class PurchaseManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The checker captures the fixture and reads the flag at each call, so a test can go
        // offline midway. TearDown has to remove it before the fixture is destroyed.
        Utils::SetInternetChecker([this] { return online; });
        PurchaseManager::onPurchase = nullptr;
        Dispatcher::Main().RunPending();
    }
    void TearDown() override {
        Utils::SetInternetChecker(nullptr);
        // Cleared before the queue is run, so that tasks still waiting do not find a callback that
        // points into this fixture.
        PurchaseManager::onPurchase = nullptr;
        Dispatcher::Main().RunPending();
    }

    // Holds two kinds of unavailable product: promo1 has a price but is listed as unavailable,
    // while coins_8000 has no price at all. In the JSON library's brace syntax the string and
    // number pairs become an object, and the single "promo1" becomes an array.
    static nlohmann::json StoreSettings(const std::string& currency = "USD") {
        return {{"available", true},
                {"currency", currency},
                {"prices",
                 {{"coins_200", 1.4}, {"coins_1500", 4.9}, {"removeAds1", 4.99}, {"promo1", 14}}},
                {"unavailable", {"promo1"}}};
    }
    // Each service made in one test uses the same pending.json, so a second call acts as a restart
    // that finds what the first run left behind.
    std::shared_ptr<PurchaseService> Service(const nlohmann::json& settings) {
        return std::make_shared<PurchaseService>(settings, dir / "store" / "pending.json",
                                                 PurchaseManager::MainThread());
    }
    // Runs the dispatcher until nothing is queued (the store layer answers
    // through it).
    static void Drain() {
        // A task may queue another, hence several rounds. The limit of 20 lets a task that keeps
        // requeuing itself end in a failed expectation instead of a hang.
        for (int i = 0; i < 20 && Dispatcher::Main().PendingCount() > 0; ++i)
            Dispatcher::Main().RunPending();
    }
    // A null product is recorded as "", which is how a test tells a failure without a product from
    // the failure of a known one.
    PurchaseManager::OnPurchase Record() {
        return [this](const PurchaseService::Product* p, bool status) {
            seen.push_back({p ? p->definitionId : "", status});
        };
    }

    twinsight::testing::TempDir dir;
    bool online = true;
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(PurchaseManagerTest, BeforeInitialisationPricesAreDashesAndPurchasesFailAtOnce) {
    // Without a drain the store's answer has not been delivered yet, so the manager still counts
    // as uninitialised.
    PurchaseManager manager(Service(StoreSettings()));
    EXPECT_EQ(manager.GetLocalizedPriceString(Products::coins_200), "-");
    EXPECT_EQ(manager.GetCurency(Products::coins_200), "-");
    EXPECT_EQ(manager.GetPrice(Products::coins_200), 0);
    manager.TryPurchase(Products::coins_200, Record());
    // Checked without draining: the refusal has to arrive inside TryPurchase itself, with no
    // product.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].product, "");
    EXPECT_FALSE(seen[0].status);
}

TEST_F(PurchaseManagerTest, OfflineDoesNotStartAndDoesNotCallBack) {
    PurchaseManager manager(Service(StoreSettings()));
    Drain();
    // Going offline only after initialisation means that the missing connection, not an unready
    // store, is what stops the purchase.
    online = false;
    manager.TryPurchase(Products::coins_200, Record());
    Drain();
    EXPECT_TRUE(seen.empty());
}

TEST_F(PurchaseManagerTest, InitialisationFailureLeavesEverythingUninitialised) {
    auto settings = StoreSettings();
    settings["available"] = false;
    PurchaseManager manager(Service(settings));
    Drain();
    // The null controller is the mark of a failed start, and purchases are then refused at once,
    // as they are before initialisation.
    EXPECT_EQ(manager.controller, nullptr);
    manager.TryPurchase(Products::coins_200, Record());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].status);
}

TEST_F(PurchaseManagerTest, PricesShowTheCurrencySymbolOfTheStore) {
    PurchaseManager euros(Service(StoreSettings("EUR")));
    Drain();
    EXPECT_EQ(euros.GetLocalizedPriceString(Products::removeAds1),
              CurrencyCodeMapper::GetSymbol("EUR") + "4.99");
    EXPECT_EQ(euros.GetPrice(Products::removeAds1), 4.99);
    EXPECT_EQ(euros.GetCurency(Products::removeAds1), CurrencyCodeMapper::GetSymbol("EUR"));
    // A product the store has no price for is unknown to the shop's texts.
    EXPECT_EQ(euros.GetPrice(Products::coins_8000), 0);
    PurchaseManager odd(Service(StoreSettings("XQQ")));
    Drain();
    // A currency the platform does not know is written with two decimals.
    EXPECT_EQ(odd.GetLocalizedPriceString(Products::coins_200), "XQQ1.40");
    // The second argument takes the place of the store's own price of 1.4, so 9.1 is written as
    // XQQ9.10.
    EXPECT_EQ(odd.GetLocalizedPriceString(Products::coins_200, 9.1), "XQQ9.10");
}

TEST_F(PurchaseManagerTest, EachOutcomeReachesTheCallback) {
    struct Case {
        std::optional<Outcome> outcome;  // none: the confirm step never answers
        Products product;
        std::vector<Seen> expected;
    };
    const Case cases[] = {
        {Outcome::success, Products::coins_200, {{"coins_200", true}}},
        {Outcome::cancelled, Products::coins_200, {{"coins_200", false}}},
        {Outcome::declined, Products::coins_1500, {{"coins_1500", false}}},
        {Outcome::unavailable, Products::coins_1500, {{"coins_1500", false}}},
        {Outcome::success, Products::promo1, {{"promo1", false}}},          // listed unavailable
        {Outcome::success, Products::coins_8000, {{"coins_8000", false}}},  // no price: unavailable
        {std::nullopt, Products::coins_200, {}},
    };
    // Every case gets a new service but shares the pending file, so a purchase left there would be
    // offered to the next case's manager. The check for an empty list at the end of the loop
    // therefore also keeps the cases apart.
    for (const auto& c : cases) {
        seen.clear();
        auto service = Service(StoreSettings());
        service->SetConfirmHandler(
            [&](const PurchaseService::Product&, std::function<void(Outcome)> answer) {
                // Without an outcome the answer is dropped, so the purchase stays open: no
                // callback is expected and nothing may be listed as pending.
                if (c.outcome) answer(*c.outcome);
            });
        PurchaseManager manager(service);
        Drain();
        manager.TryPurchase(c.product, Record());
        Drain();
        // Must stop the case on a mismatch, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(seen.size(), c.expected.size()) << static_cast<int>(c.product);
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].product, c.expected[i].product);
            EXPECT_EQ(seen[i].status, c.expected[i].status);
        }
        // A completed purchase is consumed: nothing stays pending.
        EXPECT_TRUE(service->PendingPurchases().empty());
    }
}

TEST_F(PurchaseManagerTest, TheOutcomeGoesToTheLatestCallback) {
    auto service = Service(StoreSettings());
    std::function<void(Outcome)> firstAnswer;
    // Stores the answer instead of giving it, which holds the first purchase open while the second
    // is tried.
    service->SetConfirmHandler([&](const PurchaseService::Product&,
                                   std::function<void(Outcome)> answer) { firstAnswer = answer; });
    PurchaseManager manager(service);
    Drain();
    std::vector<std::string> first, second;
    manager.TryPurchase(Products::coins_200, [&](const PurchaseService::Product* p, bool s) {
        first.push_back(p ? p->definitionId + (s ? ":ok" : ":fail") : "none");
    });
    manager.TryPurchase(Products::coins_1500, [&](const PurchaseService::Product* p, bool s) {
        second.push_back(p ? p->definitionId + (s ? ":ok" : ":fail") : "none");
    });
    Drain();
    ASSERT_TRUE(firstAnswer);
    // Answers for coins_200, although the callback in place by now is the one passed with
    // coins_1500.
    firstAnswer(Outcome::success);
    Drain();
    EXPECT_TRUE(first.empty());
    // The second purchase was refused while the first waited, and the
    // first one's success also reached the second callback.
    EXPECT_EQ(second, (std::vector<std::string>{"coins_1500:fail", "coins_200:ok"}));
}

TEST_F(PurchaseManagerTest, APurchaseNobodyWaitsForIsKeptAndDeliveredLater) {
    // A run in which the purchase was paid for while the game could not
    // grant it: the store layer reports it before any callback waits.
    {
        auto service = Service(StoreSettings());
        // Returning Pending tells the service that the purchase was not granted, so it stays in
        // the pending list instead of being consumed.
        struct Silent : PurchaseService::Listener {
            void OnInitialized() override {}
            void OnInitializeFailed(const std::string&) override {}
            PurchaseService::ProcessingResult ProcessPurchase(
                const PurchaseService::Product&) override {
                return PurchaseService::ProcessingResult::Pending;
            }
            void OnPurchaseFailed(const PurchaseService::Product*,
                                  PurchaseService::FailureReason) override {}
        } silent;
        service->Initialize({{"coins_8000", {}}, {"coins_200", {}}}, "AppleAppStore", &silent);
        Drain();
        service->InitiatePurchase("coins_200");
        Drain();
        // The end of this block drops the service, so from here only the file in the store folder
        // carries the purchase over to the next one.
        ASSERT_EQ(service->PendingPurchases().size(), 1u);
    }
    // The next start: the purchase is offered again, nobody waits, it stays.
    auto service = Service(StoreSettings());
    PurchaseManager manager(service);
    Drain();
    // SetUp left the static callback null, so the manager has nobody to hand the purchase to and
    // must not consume it.
    ASSERT_EQ(service->PendingPurchases().size(), 1u);
    // The next purchase's callback receives it, and it is consumed.
    manager.TryPurchase(Products::coins_1500, Record());
    Drain();
    // The callback was passed with coins_1500 but is called once, for coins_200, and coins_1500
    // itself gets no answer. Code that grants goods must therefore go by the product it is handed,
    // not by the one it asked for.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].product, "coins_200");
    EXPECT_TRUE(seen[0].status);
    EXPECT_TRUE(service->PendingPurchases().empty());
    // After that, purchases run as usual.
    manager.TryPurchase(Products::coins_1500, Record());
    Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].product, "coins_1500");
}

TEST_F(PurchaseManagerTest, AnUnreadablePendingFileIsKeptAside) {
    // The file has to be in place before the service is created. The braces around the stream
    // close it, so the text is on disk by then.
    std::filesystem::create_directories(dir / "store");
    { std::ofstream(dir / "store" / "pending.json") << "{not json"; }
    auto service = Service(StoreSettings());
    PurchaseManager manager(service);
    Drain();
    manager.TryPurchase(Products::coins_200, Record());
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    // A damaged file must not block buying: the purchase succeeds, and the old content remains
    // under the .bad name.
    EXPECT_TRUE(seen[0].status);
    EXPECT_TRUE(std::filesystem::exists(dir / "store" / "pending.json.bad"));
}

// Pins the order of the catalogue as well as its ids, because entries are checked by position. The
// development flag appends "dev" to the id of both platforms, so 200coins0920 becomes
// 200coins0920dev.
TEST(PurchaseCatalogueTest, StoreIdsAndDevelopmentSuffix) {
    const auto release = PurchaseManager::Catalogue(false);
    const auto development = PurchaseManager::Catalogue(true);
    ASSERT_EQ(release.size(), 8u);
    EXPECT_EQ(release[0].baseId, Products::coins_200);
    EXPECT_EQ(release[0].androidId, "200coins0920");
    EXPECT_EQ(development[0].androidId, "200coins0920dev");
    EXPECT_EQ(development[0].iosId, "200coins0420dev");
    EXPECT_EQ(release[6].baseId, Products::removeAds1);
    EXPECT_EQ(release[6].iosId, "noadsdiscount_0421");
    EXPECT_EQ(release[7].androidPrice, 6.99);
    // Not Android here: the iOS id and price are the platform's.
    EXPECT_EQ(release[0].GetStoreSpecificId(),
              Utils::IsAndroid() ? "200coins0920" : "200coins0420");
    EXPECT_EQ(Utils::ParseEnum("coins_20000", Products::none), Products::coins_20000);
    // A name that matches no product gives the fallback passed in.
    EXPECT_EQ(Utils::ParseEnum("gems", Products::none), Products::none);
}

namespace {
// Parsing with exceptions off turns a malformed line into a discarded value that still counts as a
// line. A missing file gives an empty list, so the size checks catch it.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}
}  // namespace

TEST_F(PurchaseManagerTest, AnalyticsReportTheReferencePriceAndTheRecordTheStorePrice) {
    // Set before the purchase, so the single line expected in each log also shows that buying
    // alone writes nothing there; the explicit logging call does.
    AnalyticsSink::SetFolder(dir / "logs");
    auto service = Service(StoreSettings("EUR"));
    PurchaseManager manager(service);
    Drain();
    manager.TryPurchase(Products::removeAds1, Record());
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    const PurchaseService::Product* bought = manager.controller->FindProduct("removeAds1");
    ASSERT_NE(bought, nullptr);
    manager.LogPurchaseAnalytics(*bought, /*fromAdsOffer=*/true);
    // Points the sink away from the temporary folder before that folder is removed.
    AnalyticsSink::SetFolder({});

    const auto cloud = Lines(dir / "logs" / "analytics.jsonl");
    ASSERT_EQ(cloud.size(), 1u);
    const std::string storeId = Utils::IsAndroid() ? "noadsdiscount_0121" : "noadsdiscount_0421";
    // The event name is "p" followed by the platform's store id, for example pnoadsdiscount_0421.
    EXPECT_EQ(cloud[0]["event"], "p" + storeId);
    EXPECT_EQ(cloud[0]["params"]["price"], 4.99);
    EXPECT_EQ(cloud[0]["params"]["value"], 4.99);
    // The catalogue price and the store price are both 4.99 here, so the currency is what tells
    // them apart: USD for the reference price, EUR for what the store charged.
    EXPECT_EQ(cloud[0]["params"]["currency"], "USD");
    EXPECT_EQ(cloud[0]["params"]["platform"], Utils::GetPlatform());
    const auto attribution = Lines(dir / "logs" / "attribution.jsonl");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["event"], "af_purchase");
    EXPECT_EQ(attribution[0]["params"]["af_content_type"], "nonconsumable");
    EXPECT_EQ(attribution[0]["params"]["af_currency"], "EUR");
    // The attribution log carries revenue and quantity as strings, unlike the numeric price in the
    // cloud log.
    EXPECT_EQ(attribution[0]["params"]["af_revenue"], "4.99");
    EXPECT_EQ(attribution[0]["params"]["af_quantity"], "1");
    const auto social = Lines(dir / "logs" / "social_events.jsonl");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0]["params"]["currency"], "EUR");

    const StaticticPurchaseData record = manager.BuildPurchaseRecord(*bought);
    EXPECT_EQ(record.product_id, "removeAds1");
    EXPECT_EQ(record.spend, 4.99);
    EXPECT_EQ(record.currency, CurrencyCodeMapper::GetSymbol("EUR"));
    // The test starts no game, and -1 stands for that in the record.
    EXPECT_EQ(record.game, -1);
    App::ResetForTests();
}
