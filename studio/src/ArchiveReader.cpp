/*
 * Unpacks an archive into a temporary folder and serves its files from disk. Open fills the
 * folder, and Names and Read then work on it without touching the archive again. An empty folder_
 * means that nothing is open, and both of them check for it.
 */
#include "ArchiveReader.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/services/Zip.h"

namespace twinsight::studio {

namespace {
// The salt is drawn once per process and the counter grows with each call, so readers in one
// process get different folders and two processes are unlikely to meet.
std::filesystem::path ScratchFolder() {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t salt = std::random_device{}();
    return std::filesystem::temp_directory_path() /
           ("twinsight-studio-" + std::to_string(salt) + "-" + std::to_string(counter++));
}
}  // namespace

ArchiveReader::~ArchiveReader() {
    // The overload taking an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool ArchiveReader::Open(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // The previous archive's files go first, even if the new one then fails to open.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    folder_ = ScratchFolder();
    auto result = twinsight::Zip::ExtractAll(path, folder_);
    if (!result.status) {
        error = "cannot open archive " + path.string() + ": " + result.status.Message();
        if (!result.refused.empty()) error += " (unsafe entry " + result.refused.front() + ")";
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
        return false;
    }
    return true;
}

std::vector<std::string> ArchiveReader::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    if (folder_.empty()) return names;
    // An error while walking ends the loop, and the names found so far are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(std::filesystem::relative(it->path(), folder_, ec).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

bool ArchiveReader::Read(const std::string& name, std::vector<uint8_t>& out,
                         std::string& error) const {
    // The text is searched, not the path's parts, so a name such as "a..b" is refused too.
    if (folder_.empty() || name.find("..") != std::string::npos) {
        error = "missing file " + name;
        return false;
    }
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) {
        error = "missing file " + name;
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace twinsight::studio
