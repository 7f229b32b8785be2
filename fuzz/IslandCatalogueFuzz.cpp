// The island catalogue of the configuration database.
#include "FuzzInput.h"
#include "content/IslandManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = twinsight::fuzz::Json(data, size);
    if (!value) return 0;
    twinsight::IslandManager islands;
    islands.Load(*value);
    return 0;
}
