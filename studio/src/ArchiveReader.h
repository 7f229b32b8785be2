#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::studio {

// ArchiveReader lists and reads the files of a zip, for the validator.
class ArchiveReader {
public:
    ~ArchiveReader();
    bool Open(const std::filesystem::path& path, std::string& error);
    std::vector<std::string> Names() const;
    // Reads one entry; false with `error` when it is missing or unreadable.
    bool Read(const std::string& name, std::vector<uint8_t>& out, std::string& error) const;

private:
    void* archive_ = nullptr;
};

}  // namespace twinsight::studio
