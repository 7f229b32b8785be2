#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace twinsight {

// Zip archives through libzip. Extraction is all or nothing: every entry is
// first written into a hidden staged file beside the target and only moved
// into place, replacing existing files, when the whole archive has been
// read without error and every destination has been checked (no folder on
// the way a link or a file); the staged files lie flat, so an extraction
// makes and removes no folder but the target's own. Entries that are absolute, climb out with "..",
// or are symbolic links are refused, and such an archive changes nothing; so is one that would
// unpack to more than its Limits allow (bytes written, entries), counted from what it states and
// again while it is written. The small writer makes archives for tests and for the content tools.
class Zip {
  public:
    struct Result {
        Status status;                     // success, or why it failed
        std::vector<std::string> refused;  // entry names refused as unsafe
        size_t files = 0;                  // files placed in the target
    };

    struct Entry {
        std::string name;  // path inside the archive, "/" separated; ending in "/" makes a folder
        std::string data;
        uint32_t unixMode =
            0;  // when non-zero, stored as the entry's Unix mode (tests use it for links)
        int64_t mtime = -1;  // Unix time stored for the entry; -1: the time of writing. A fixed
                             // value makes the same entries give the same archive bytes
        bool store = false;  // store uncompressed (data that is compressed already, such as JPEG)
    };

    // What one extraction may write. The defaults hold any level archive
    // (a few megabytes, a few dozen entries) many times over.
    struct Limits {
        uint64_t maxBytes = 256ull << 20;  // all entries together, unpacked
        uint64_t maxEntries = 4096;        // files and folders
    };

    // Extracts every entry of `archive` into `folder` (created when missing).
    // On failure the target folder is as it was and `status` says why; the
    // failure is also logged.
    static Result ExtractAll(const std::filesystem::path& archive,
                             const std::filesystem::path& folder);
    static Result ExtractAll(const std::filesystem::path& archive,
                             const std::filesystem::path& folder, const Limits& limits);
    // The same for an archive held in memory; `name` stands for it in errors.
    static Result ExtractAllFromMemory(std::string_view bytes, const std::string& name,
                                       const std::filesystem::path& folder);
    static Result ExtractAllFromMemory(std::string_view bytes, const std::string& name,
                                       const std::filesystem::path& folder, const Limits& limits);

    // Writes `entries` as a new archive at `archive` (replacing it).
    static Status Write(const std::filesystem::path& archive, const std::vector<Entry>& entries);
    // Writes every file below `folder` into `archive`, named relative to it.
    static Status WriteFolder(const std::filesystem::path& archive,
                              const std::filesystem::path& folder);

    // True when `name` may be written below a folder: relative, no ".."
    // component, no backslash or drive prefix, no NUL.
    static bool IsSafeEntryName(const std::string& name);
};

}  // namespace twinsight
