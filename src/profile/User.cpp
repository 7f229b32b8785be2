#include "profile/User.h"

namespace twinsight {

User::User() = default;

}  // namespace twinsight
