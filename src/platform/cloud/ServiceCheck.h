#pragma once

#include <functional>

namespace twinsight {

// The cloud services' dependency check of the first scene. On the desktop
// the services are the cloud the game talks to, so they are "available"
// exactly when that cloud answers; there is nothing to fix on the device.
class ServiceCheck {
  public:
    enum Status { Available = 0, UnavailableOther = 1 };

    // `done(Available)` when the cloud answered its probe page, otherwise
    // `done(UnavailableOther)`; on the UI thread.
    static void CheckAndFixDependencies(std::function<void(int status)> done);
};

}  // namespace twinsight
