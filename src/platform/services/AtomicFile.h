#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace twinsight {

// Whole-file reads and crash-safe whole-file writes of the game's own files.
// A write goes to a temp file beside the target, is flushed to disk and then
// renamed over the target, so a crash leaves either the old or the new
// content, never half. A read never throws: what is not a readable regular
// file (a folder in its place, no access) reads as nothing. A file whose
// content its reader cannot use is set aside, renamed beside itself, so the
// next write starts afresh while the damaged bytes stay for inspection.
class AtomicFile {
  public:
    // Replaces `file` with `content` (creating its folder). On a failure
    // the old file is left as it was and the Status says why.
    static Status Write(const std::filesystem::path& file, std::string_view content);
    // The whole content of `file`; nullopt when it cannot be read (missing,
    // not a regular file, a read error).
    static std::optional<std::string> Read(const std::filesystem::path& file);
    // Renames a damaged `file` to "<name>.bad" (then ".bad1", ".bad2", ...
    // when that is taken) and logs "<what>: <file> <why>; moved to <new
    // name>". The new path, or nullopt (logged) when nothing was there or
    // it could not be moved.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                                         const std::string& what,
                                                         const std::string& why);
};

}  // namespace twinsight
