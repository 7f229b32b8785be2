/*
 * Chooses the ad unit id for a host and hands it to the advertising service to create the advert.
 * The build, the platform and the host's kind decide the id. The removal state is read from the
 * live profile on each request, so nothing is cached here.
 */
#include "store/Adverts.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/services/AdsService.h"
#include "platform/services/Settings.h"
#include "profile/User.h"

namespace twinsight {

namespace {

bool Interstitial(AdHost host) {
    return host == AdHost::starChest;
}

}  // namespace

std::string Adverts::UnitId(AdHost host) {
    const bool android = Utils::IsAndroid();
    if (Config::IsDevelopment()) {
        if (Interstitial(host))
            return android ? Config::TEST_ANDROID_INS() : Config::TEST_IOS_INS();
        return android ? Config::TEST_ANDROID_REV() : Config::TEST_IOS_REV();
    }
    // Rewarded dailyBonus on Android reads "adUnits/dailyBonusRewarded/android", so the enum's
    // text names are part of the settings layout.
    const std::string key = "adUnits/" + Utils::EnumToString(host) +
                            (Interstitial(host) ? "Interstitial" : "Rewarded") + "/" +
                            (android ? "android" : "ios");
    return Settings::Instance().GetString(key);
}

std::shared_ptr<Advert> Adverts::NewRewarded(AdHost host) {
    return AdsService::Main().CreateRewarded(UnitId(host));
}

std::shared_ptr<Advert> Adverts::NewInterstitial(AdHost host) {
    // Blocking comes before creation, so the new advert already meets it.
    if (Removed()) AdsService::Main().SetInterstitialsBlocked(true);
    return AdsService::Main().CreateInterstitial(UnitId(host));
}

bool Adverts::Removed() {
    if (!App::Exists()) return false;
    const auto& user = App::Instance().user;
    return user && user->isAdsRemoved;
}

void Adverts::AdsRemoved() {
    AdsService::Main().SetInterstitialsBlocked(true);
}

}  // namespace twinsight
