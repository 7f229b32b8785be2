/*
 * Replaces, reads and sets aside whole files so that a crash or a failed write does not leave a
 * half-written file under the real name. Write fills a temporary file beside the target, flushes
 * it and renames it over the target, in that order. Read accepts regular files only, and SetAside
 * moves a damaged file to a free name so its content is kept.
 */
#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/services/Log.h"

namespace twinsight {

namespace {

// Read errno at once: the clean-up after a failure may change it.
Status Failed(const std::string& what) {
    return Status::Failure(what + ": " + std::strerror(errno));
}

// One generator per thread needs no lock. The suffix keeps writers of the same file from sharing a
// temporary file, barring an equal draw.
std::string TempSuffix() {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    return ".tmp" + std::to_string(gen() % 1000000000ULL);
}

}  // namespace

Status AtomicFile::Write(const std::filesystem::path& file, std::string_view content) {
    std::error_code ec;
    // An error here is not examined, since opening the temporary file then fails and reports the
    // reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Placed in the target's own folder because rename cannot cross file systems.
    const std::filesystem::path temp = file.string() + TempSuffix();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed("cannot create " + temp.string());
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // Interrupted by a signal before anything was written: the same bytes are tried again.
            if (errno == EINTR) continue;
            const Status failure = Failed("cannot write " + temp.string());
            ::close(fd);
            std::filesystem::remove(temp, ec);
            return failure;
        }
        // A write may accept only part: if 4 of 10 bytes are taken, the next round starts at the
        // fifth with 6 left.
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Must come before the rename; otherwise a power loss could leave the new name pointing at
    // content that never reached the disk.
    if (::fsync(fd) != 0) {
        const Status failure = Failed("cannot flush " + temp.string());
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return failure;
    }
    ::close(fd);
    // Readers see either the old file or the complete new one. When it fails, the old file is
    // untouched.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const Status failure = Failed("cannot replace " + file.string());
        std::filesystem::remove(temp, ec);
        return failure;
    }
    // Make the rename itself durable.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder is no error: the new content is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::Ok();
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
    // Plain system calls: a stream would throw from its buffer when the path
    // names a folder.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file tested is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // Text read so far is dropped, so a caller gets the whole file or nothing. An empty
            // file gives an empty string, not nullopt.
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

std::optional<std::filesystem::path> AtomicFile::SetAside(const std::filesystem::path& file,
                                                          const std::string& what,
                                                          const std::string& why) {
    std::error_code ec;
    // Nullopt means that nothing was moved, whether the file is absent or the rename below fails.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::filesystem::path aside = file.string() + ".bad";
    // Tries .bad, .bad1, .bad2 and so on, because rename would silently replace an earlier file
    // set aside.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = file.string() + ".bad" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Error(what + ": " + file.string() + " " + why +
                   "; it cannot be moved aside: " + ec.message());
        return std::nullopt;
    }
    Log::Error(what + ": " + file.string() + " " + why + "; moved to " + aside.filename().string());
    return aside;
}

}  // namespace twinsight
