#pragma once

namespace twinsight {

// The interstitial advert after a star chest: needs a connection, covers
// the wait with the preloader, and shows the advert once it has loaded; an
// advert that does not load only closes the preloader. It outlives the
// chest popup that asked for it.
class StarChestAdvert {
  public:
    static void Show();
};

}  // namespace twinsight
