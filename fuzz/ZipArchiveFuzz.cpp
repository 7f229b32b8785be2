// A downloaded level archive through the safe extraction: whatever the bytes,
// nothing lands outside the target folder and the reader does not crash. The
// archive is read from memory; what it holds is written out as in the game.
#include <system_error>

#include "FuzzInput.h"
#include "platform/services/Log.h"
#include "platform/services/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    // Nearly every input is refused with a log line; a million of them would
    // only fill the run's log.
    static const bool quiet = (Log::SetStderr(false), true);
    (void)quiet;
    auto out = fuzz::Scratch() / "out";
    (void)Zip::ExtractAllFromMemory(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "archive.zip", out / "level");
    // Only the target may hold what the archive named.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::Scratch(), ec))
        if (entry.path().filename() != "out") __builtin_trap();
    std::filesystem::remove_all(out, ec);
    return 0;
}
