// A downloaded level archive through the safe extraction: whatever the bytes,
// nothing lands outside the target folder and the reader does not crash.
#include <system_error>

#include "FuzzInput.h"
#include "platform/services/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    auto archive = fuzz::File("archive.zip", data, size);
    auto target = fuzz::Scratch() / "out" / "level";
    (void)Zip::ExtractAll(archive, target);
    // Only the target may hold what the archive named.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::Scratch(), ec)) {
        std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "out") __builtin_trap();
    }
    std::filesystem::remove_all(fuzz::Scratch() / "out", ec);
    return 0;
}
