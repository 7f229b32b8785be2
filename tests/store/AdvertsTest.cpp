/*
 * Checks which advert unit id each AdHost gets from the settings. The cases merge values into the
 * shared Settings instance and ask Adverts::UnitId, which follows a later merge without any reset.
 */
#include <gtest/gtest.h>

#include "platform/services/Settings.h"
#include "store/Adverts.h"

namespace twinsight {
namespace {

// Puts the committed settings back after each case.
class AdvertsTest : public ::testing::Test {
  protected:
    // Merged values stay in the shared instance, so without this reload they would leak into later
    // tests.
    void TearDown() override { Settings::Instance().Load(Settings::DefaultFile()); }
};

TEST_F(AdvertsTest, UnitIdsFollowTheSettingsAndTheDevelopmentSwitch) {
    Settings::Instance().Merge({{"applicationId", "net.twinsight.game"},
                                {"TEST_IOS_REV", "test-rev"},
                                {"TEST_IOS_INS", "test-ins"},
                                {"adUnits",
                                 {{"boosterOfferRewarded", {{"ios", "booster-ios"}}},
                                  {"dailyBonusRewarded", {{"ios", "bonus-ios"}}},
                                  {"spinPanelRewarded", {{"ios", ""}}},
                                  {"starChestInterstitial", {{"ios", "chest-ios"}}}}}});
    // The desktop takes the iOS ids.
    EXPECT_EQ(Adverts::UnitId(AdHost::boosterOffer), "booster-ios");
    // Each host reads its own entry under adUnits, so a mixed-up mapping shows as a wrong id.
    EXPECT_EQ(Adverts::UnitId(AdHost::dailyBonus), "bonus-ios");
    EXPECT_EQ(Adverts::UnitId(AdHost::spinPanel), "");
    EXPECT_EQ(Adverts::UnitId(AdHost::starChest), "chest-ios");

    // Only applicationId changes and the merged unit ids stay in place, so the different answers
    // below come from the id alone: rewarded hosts share TEST_IOS_REV, the interstitial one takes
    // TEST_IOS_INS.
    Settings::Instance().Merge({{"applicationId", "net.twinsight.game.dev"}});
    EXPECT_EQ(Adverts::UnitId(AdHost::boosterOffer), "test-rev");
    EXPECT_EQ(Adverts::UnitId(AdHost::spinPanel), "test-rev");
    EXPECT_EQ(Adverts::UnitId(AdHost::starChest), "test-ins");
}

}  // namespace
}  // namespace twinsight
