/*
 * Stores objects as files below one root folder and reads them back by name. Read and Write both
 * pass the name through Resolve first, so its checks decide which paths are touched. Write goes
 * through a fixed order: temporary file, sync, rename, sync of the folder. Import feeds a folder's
 * files through Write one by one, under the same name rules.
 */
#include "FileStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/services/Utf8.h"

namespace twinsight::cloud {

namespace {
// fsync works on the file behind the descriptor, so a read-only one is enough, and a folder can be
// opened no other way.
bool SyncPath(const std::filesystem::path& p, bool directory) {
    int fd = ::open(p.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

std::optional<std::filesystem::path> FileStorage::Resolve(const std::string& name,
                                                          std::string* error) const {
    auto fail = [&](const std::string& why) -> std::optional<std::filesystem::path> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (name.empty() || name.size() > 1024) return fail("object name is empty or too long");
    if (!Utf8::IsValid(name)) return fail("object name is not valid UTF-8");
    std::filesystem::path out = root_;
    size_t pos = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, the name's
    // length, finds an empty part and refuses it.
    while (pos <= name.size()) {
        size_t slash = name.find('/', pos);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(pos, slash - pos);
        if (part.empty() || part == "." || part == "..")
            return fail("object name may not contain \"..\", \".\" or empty parts");
        // As unsigned char, the bytes of multi-byte UTF-8 characters stay at 0x80 or above; as
        // negative values they would count as control characters.
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\')
                return fail("object name contains a forbidden character");
        out /= part;
        pos = slash + 1;
    }
    return out;
}

std::optional<std::string> FileStorage::Read(const std::string& name, std::string* error) const {
    auto file = Resolve(name, error);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        if (error) *error = "object not found";
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A failed open ends here. An empty file does not: only the output stream is marked failed,
    // and the answer is an empty string.
    if (!in && !in.eof()) {
        if (error) *error = "cannot read object";
        return std::nullopt;
    }
    return bytes.str();
}

bool FileStorage::Write(const std::string& name, const std::string& bytes,
                        std::string* error) const {
    auto file = Resolve(name, error);
    if (!file) return false;
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    // Kept in the object's own folder, because a rename replaces the target in one step only
    // within one file system.
    std::filesystem::path temp = file->string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            if (error) *error = "cannot write object";
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Synced before the rename, so that after a crash the final name does not point at contents
    // that never reached the disk.
    if (!SyncPath(temp, false)) {
        if (error) *error = "cannot sync object";
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, *file, ec);
    if (ec) {
        if (error) *error = "cannot store object: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The new name is an entry in the folder, which needs its own sync to last. The object is
    // already in place by now, so the result does not change the answer.
    SyncPath(file->parent_path(), true);
    return true;
}

bool FileStorage::Import(const std::filesystem::path& folder, std::string* error) const {
    std::error_code ec;
    // A missing folder counts as nothing to import, not as a failure.
    if (!std::filesystem::is_directory(folder, ec)) return true;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        std::string name = std::filesystem::relative(it->path(), folder, ec).generic_string();
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The first refused or failed file ends the import; those already written stay.
        if (!Write(name, bytes.str(), error)) return false;
    }
    if (ec) {
        if (error) *error = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string FileStorage::ContentType(const std::string& name) {
    // The comparison is case-sensitive, so "a.JPG" gets the general binary type.
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".png")) return "image/png";
    if (ends(".zip")) return "application/zip";
    if (ends(".json")) return "application/json";
    return "application/octet-stream";
}

}  // namespace twinsight::cloud
