#pragma once

namespace twinsight {

// The social sign-in of this run: whether a social login is active.
class SocialLogin {
  public:
    static bool IsLoggedIn();
};

}  // namespace twinsight
