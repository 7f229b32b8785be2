// A level's data.json as it comes out of a downloaded archive: the reader's
// checks on its bytes, then the walk match setup and the play screen make.
#include "FuzzInput.h"
#include "content/LevelData.h"
#include "core/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    std::string error;
    auto level = LevelData::Parse(fuzz::Text(data, size), "data.json", error);
    if (!level) return 0;
    for (const auto& entry : Utils::GetValueList(*level, "differences")) {
        if (!entry.is_object()) continue;
        (void)Utils::GetValueInt(entry, "id", 0);
        (void)Utils::GetValueInt(entry, "difficulty", 0);
        for (const char* key : {"size", "position"})
            if (const nlohmann::json* box = Utils::GetValueDict(entry, key))
                for (const char* member : {"width", "height", "x", "y"})
                    (void)Utils::GetValueFloat(*box, member, 0.0f);
    }
    return 0;
}
