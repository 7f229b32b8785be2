#pragma once

#include "platform/services/PushKeyMaker.h"

namespace twinsight::cloud {

// The server's maker of push keys: the shared key rules, with the random part
// drawn from libsodium's generator.
class PushKeys : public PushKeyMaker {
  public:
    PushKeys();
};

}  // namespace twinsight::cloud
