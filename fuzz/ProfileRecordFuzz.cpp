// The player's profile record as the users database hands it to the game,
// with every child it holds (progress, daily events, prizes, statistics).
#include "FuzzInput.h"
#include "profile/User.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = twinsight::fuzz::Json(data, size);
    if (!value) return 0;
    static twinsight::User* user = new twinsight::User();
    user->ParceRecord(*value, "fuzz-account");
    return 0;
}
