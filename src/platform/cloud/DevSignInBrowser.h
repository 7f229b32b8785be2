#pragma once

#include <string>

namespace twinsight {

// Plays the system browser against the cloud's development identity
// provider, over HTTP: opens the sign-in page, follows the link of one test
// identity and the provider's redirect to the game's loopback address. For
// runs without a person at a browser (tests, the explorer). Blocking: call
// it off the UI thread.
class DevSignInBrowser {
  public:
    // The loopback page's status, or 0 with the failing step in *why.
    static int Browse(const std::string& authorizeUrl, int identity, std::string* why);
};

}  // namespace twinsight
