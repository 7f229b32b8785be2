#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::studio {

// ArchiveWriter collects files in memory and writes them as one zip in the
// order they were added, with a fixed timestamp, so the same files always
// give the same bytes. Pictures are stored as they are (JPEG does not
// shrink further); text is deflated.
class ArchiveWriter {
  public:
    void Add(const std::string& name, std::vector<uint8_t> bytes, bool compress);
    void Add(const std::string& name, const std::string& text);
    // Writes the archive to `path` (through a temporary file beside it).
    bool Write(const std::filesystem::path& path, std::string& error) const;

  private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> bytes;
        bool compress;
    };
    std::vector<Entry> entries_;
};

}  // namespace twinsight::studio
