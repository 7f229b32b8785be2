#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::studio {

// ArchiveReader opens a zip the way the game does: it extracts the whole
// archive (refusing unsafe entries, all or nothing) into a private scratch
// folder, then lists and reads its files. The scratch folder goes away
// with the reader. Used by the validator and the tests.
class ArchiveReader {
  public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool Open(const std::filesystem::path& path, std::string& error);
    // The files of the archive, "/" separated, in name order.
    std::vector<std::string> Names() const;
    // Reads one file; false with `error` when it is missing or unreadable.
    bool Read(const std::string& name, std::vector<uint8_t>& out, std::string& error) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace twinsight::studio
