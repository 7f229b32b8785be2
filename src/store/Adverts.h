#pragma once

#include <memory>
#include <string>

#include "platform/services/Advert.h"
#include "store/AdHost.h"

namespace twinsight {

// The game's way to its adverts. Ad unit ids are settings, one per host and
// platform ("adUnits" / "<host>Rewarded" or "<host>Interstitial" /
// "android" | "ios"); a development build asks for the advertising layer's
// test units of the advert's kind instead (TEST_ANDROID_REV, TEST_IOS_REV,
// TEST_ANDROID_INS, TEST_IOS_INS). The desktop builds take the iOS ids, as
// they take the iOS store ids. Interstitials stop for good once the advert
// removal is bought: the profile's flag is handed to the layer on every new
// interstitial, and the purchase hands it over at once (AdsRemoved).
class Adverts {
  public:
    // The ad unit id of `host` on this platform; "" when the settings hold none.
    static std::string UnitId(AdHost host);
    // A new rewarded advert (booster offer, daily bonus, spin panel).
    static std::shared_ptr<Advert> NewRewarded(AdHost host);
    // A new interstitial (star chest); it fails to load with "Advertising
    // removed" when the player bought the removal.
    static std::shared_ptr<Advert> NewInterstitial(AdHost host);
    // Whether the player bought the advert removal (false before a profile).
    static bool Removed();
    // Called right after the removal was granted: interstitials already
    // requested or loaded are refused from now on.
    static void AdsRemoved();
};

}  // namespace twinsight
