/*
 * Supplies PushKeyMaker with random numbers from 0 to 63, drawn by libsodium.
 */
#include "PushKeys.h"

#include <sodium.h>

namespace twinsight::cloud {

PushKeys::PushKeys() : PushKeyMaker([] { return static_cast<int>(randombytes_uniform(64)); }) {}

}  // namespace twinsight::cloud
