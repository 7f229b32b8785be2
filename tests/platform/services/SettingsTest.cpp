/*
 * Checks the settings tree from three sides: the committed file is complete, an override file is
 * merged into what is loaded, and typed reads fall back to a default. Paths with slashes step down
 * through nested objects. Failed loads and failed reads are both judged by the value returned and
 * by the number of lines a capture collects, so a change in how often something is logged breaks
 * these tests too.
 */
#include <gtest/gtest.h>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

TEST(Settings, CommittedFileHoldsEveryDeploymentValue) {
    Settings settings;
    ASSERT_TRUE(settings.Load(Settings::DefaultFile()));
    for (const char* key : {"applicationId",
                            "database_config",
                            "database_config_dev",
                            "database_users",
                            "database_users_dev",
                            "database_statistics",
                            "database_statistics_dev",
                            "toc",
                            "privacy",
                            "supportEmail",
                            "IOSappId",
                            "ANDROIDappId",
                            "appId",
                            "probeUrl",
                            "probeMarker",
                            "ipEchoUrl",
                            "guestMailDomain",
                            "guestPassword",
                            "reservedOpponentUuid",
                            "TEST_ANDROID_REV",
                            "TEST_IOS_REV",
                            "TEST_ANDROID_INS",
                            "TEST_IOS_INS"})
        EXPECT_TRUE(settings.Get(key).is_string()) << key;
    EXPECT_EQ(settings.GetString("reservedOpponentUuid").size(), 28u);
    const std::string password = settings.GetString("guestPassword");
    EXPECT_EQ(password.size(), 6u);
    EXPECT_EQ(password.find_first_not_of("0123456789"), std::string::npos);
    // An override may add the .dev suffix, as the next test does; the committed id must come
    // without it.
    EXPECT_EQ(settings.GetString("applicationId").find(".dev"), std::string::npos);
    EXPECT_TRUE(settings.Get("store/prices").is_object());
    // Builds paths such as adUnits/spinPanelRewarded/ios, eight in all, so a new host needs an
    // entry for both platforms.
    for (const char* host : {"boosterOfferRewarded", "dailyBonusRewarded", "spinPanelRewarded",
                             "starChestInterstitial"})
        for (const char* platform : {"android", "ios"})
            EXPECT_TRUE(settings.Get(std::string("adUnits/") + host + "/" + platform).is_string())
                << host;
}

TEST(Settings, PartialOverrideReplacesKeyByKeyAndMergesObjects) {
    testing::TempDir dir;
    Settings settings(
        nlohmann::json{{"applicationId", "a.b"},
                       {"toc", "https://terms"},
                       {"store", {{"currency", "USD"}, {"prices", {{"coins_200", 1.4}}}}}});
    // The override names only prices inside store, and only promo1 inside prices. Merging level by
    // level keeps currency and coins_200 beside it; replacing store as a whole would lose both.
    ASSERT_TRUE(AtomicFile::Write(
        dir / "over.json", R"({"applicationId": "a.b.dev", "store": {"prices": {"promo1": 14}}})"));
    ASSERT_TRUE(settings.Override(dir / "over.json"));
    EXPECT_EQ(settings.GetString("applicationId"), "a.b.dev");
    EXPECT_EQ(settings.GetString("toc"), "https://terms");
    EXPECT_EQ(settings.GetString("store/currency"), "USD");
    EXPECT_EQ(settings.GetDouble("store/prices/coins_200"), 1.4);
    EXPECT_EQ(settings.GetInt("store/prices/promo1"), 14);
}

TEST(Settings, BadFilesChangeNothing) {
    testing::TempDir dir;
    Settings settings(nlohmann::json{{"toc", "kept"}});
    ASSERT_TRUE(AtomicFile::Write(dir / "broken.json", "{\"toc\": "));
    // Well-formed JSON, but a list has no keys to merge, so it is refused like the broken text.
    ASSERT_TRUE(AtomicFile::Write(dir / "array.json", "[1, 2]"));
    Log::Capture capture;
    EXPECT_FALSE(settings.Override(dir / "broken.json"));
    EXPECT_FALSE(settings.Override(dir / "array.json"));
    EXPECT_FALSE(settings.Load(dir / "missing.json"));
    EXPECT_EQ(settings.GetString("toc"), "kept");
    // One line for each of the three failures.
    EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST(Settings, MissingOrIllTypedValuesFallBackAndLogOnce) {
    // Number is 2.5, so it is neither a string nor an integer, and its three failed reads share
    // one log line. Count is the integer 3 and also reads as the double 3.0, so widening is
    // allowed where rounding is not.
    Settings settings(nlohmann::json{{"text", "x"}, {"number", 2.5}, {"flag", true}, {"count", 3}});
    Log::Capture capture;
    EXPECT_EQ(settings.GetString("number", "d"), "d");
    EXPECT_EQ(settings.GetString("number", "d"), "d");
    EXPECT_EQ(settings.GetInt("number", 7), 7);
    EXPECT_EQ(settings.GetInt("count", 7), 3);
    EXPECT_EQ(settings.GetDouble("count", 0.0), 3.0);
    EXPECT_EQ(settings.GetBool("text", false), false);
    EXPECT_EQ(settings.GetBool("flag", false), true);
    EXPECT_EQ(settings.GetString("absent/deeper", "d"), "d");
    // Stepping below a string gives null. The untyped Get adds no line, which the count of three
    // below relies on.
    EXPECT_TRUE(settings.Get("text/inner").is_null());
    EXPECT_EQ(capture.Lines().size(), 3u);  // number, text, absent/deeper; repeats stay quiet
    EXPECT_TRUE(capture.Contains("settings: absent/deeper is missing"));
}

}  // namespace
}  // namespace twinsight
