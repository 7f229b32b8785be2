#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace twinsight {

// Whole-file reads and crash-safe whole-file writes. A write goes to a temp
// file beside the target, is flushed to disk and then renamed over the
// target, so a crash leaves either the old or the new content, never half.
class AtomicFile {
  public:
    // Replaces `file` with `content` (creating its folder). On a failure
    // the old file is left as it was and the Status says why.
    static Status Write(const std::filesystem::path& file, std::string_view content);
    // The whole content of `file`; nullopt when it cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& file);
};

}  // namespace twinsight
