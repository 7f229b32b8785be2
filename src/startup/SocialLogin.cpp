#include "startup/SocialLogin.h"

namespace twinsight {

bool SocialLogin::IsLoggedIn() {
    return false;
}

}  // namespace twinsight
