/*
 * Fetches files from cloud storage into the data folder and reuses what is already there. Both
 * archive calls build their paths and hand over to EnsureArchive, which finds or downloads the zip
 * and then unpacks it; downloadImage follows the same path without unpacking. A download takes two
 * asynchronous steps: the storage gives an address, then Transfer writes the file. The callbacks
 * capture copies of paths and handlers and call only static helpers, so they do not depend on this
 * object still existing.
 */
#include "content/DownloadManager.h"

#include <cstdio>

#include "content/Config.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/CloudResult.h"
#include "platform/cloud/Storage.h"
#include "platform/services/AppPaths.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/Zip.h"

namespace twinsight {

namespace fs = std::filesystem;

namespace {

// Text for the log only. Cancellation is tested first, and a result that is neither canceled nor
// faulted counts as completed.
const char* StatusName(const CloudResult& result) {
    if (result.IsCanceled()) return "Canceled";
    if (result.IsFaulted()) return "Faulted";
    return "RanToCompletion";
}

}  // namespace

DownloadManager::DownloadManager() : DownloadManager(AppPaths::DataFolder(), Config::STORAGE()) {}

DownloadManager::DownloadManager(fs::path dataFolder, std::shared_ptr<Storage> storage)
    : dataFolder_(std::move(dataFolder)), storage_(std::move(storage)) {}

std::string DownloadManager::FiveDigits(int number) {
    char buffer[32];
    if (number < 0) {
        // The minus sign stands outside the padding, so -7 gives "-00007" while 42 gives "00042".
        // Widening before the negation keeps the lowest int from overflowing.
        std::snprintf(buffer, sizeof buffer, "-%05lld", -static_cast<long long>(number));
    } else {
        std::snprintf(buffer, sizeof buffer, "%05d", number);
    }
    return buffer;
}

std::optional<std::pair<std::string, std::string>> DownloadManager::SplitReference(
    const std::string& reference) {
    // "users_images/u1*a.jpg*x" gives the folder "users_images/u1" and the name "a.jpg". "folder*"
    // still gives a pair, with an empty name, which callers then reject through
    // IsSafeRelativePath.
    auto star = reference.find('*');
    if (star == std::string::npos) return std::nullopt;
    std::string name = reference.substr(star + 1);
    // Only the first two parts count, as with a split at every "*".
    name = name.substr(0, name.find('*'));
    return std::make_pair(reference.substr(0, star), name);
}

bool DownloadManager::IsSafeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is noticed: for "a/" the second
    // round starts at 2, the size, finds an empty part and refuses. Without a trailing slash,
    // start ends up one past the size and the loop stops.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // Read as unsigned char so that bytes of 0x80 and above, as in UTF-8 names, are not taken
        // for negative numbers and refused as control characters.
        for (unsigned char c : part) {
            if (c < 0x20 || c == '\\' || c == 0x7f) return false;
        }
        start = end + 1;
    }
    return true;
}

void DownloadManager::downloadLevelZip(int level, int set, const std::string& version,
                                       OnComplete onComplete, OnProgress onProgress) {
    const std::string game = FiveDigits(level);
    const std::string setName = "set_" + std::to_string(set);
    // The version has to be a single path part, because it becomes both the local file name and
    // the last part of the storage path. An empty version is refused here as well.
    if (!IsSafeRelativePath(version) || version.find('/') != std::string::npos) {
        Log::Error("download: refused level version \"" + version + "\"");
        if (onComplete) onComplete(false, "");
        return;
    }
    // Level 7, set 2, version "v3" uses levels/00007/set_2/v3.zip on the device and
    // levels_1/default/level_00007/set_2/v3.zip in the storage.
    const fs::path folder = dataFolder_ / "levels" / game / setName;
    const fs::path archive = folder / (version + ".zip");
    const std::string storagePath =
        "levels_1/default/level_" + game + "/" + setName + "/" + version + ".zip";
    EnsureArchive(folder, archive, archive.string() + " - EXIST", storagePath,
                  std::move(onComplete), std::move(onProgress));
}

void DownloadManager::downloadDefaultAvatarsZip(OnComplete onComplete, OnProgress onProgress) {
    const fs::path folder = dataFolder_ / "users_images" / "default";
    EnsureArchive(folder, folder / "default_avatars.zip", "default_avatars.zip - EXIST",
                  "users_images/default/default_avatars.zip", std::move(onComplete),
                  std::move(onProgress));
}

// Reports through onComplete exactly once on each path that ends here: at once for a local archive
// or an early failure, otherwise from the storage or transfer callback. Callers must therefore be
// ready for an answer before this call returns.
void DownloadManager::EnsureArchive(const fs::path& folder, const fs::path& archive,
                                    const std::string& existLog, const std::string& storagePath,
                                    OnComplete onComplete, OnProgress onProgress) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("download: cannot create " + folder.string() + ": " + ec.message());
        if (onComplete) onComplete(false, "");
        return;
    }
    if (fs::exists(archive, ec)) {
        Log::Info(existLog);
        // A local archive is unpacked again on each call, which restores extracted files that have
        // gone missing or were changed. This needs no storage, so it comes before the storage
        // check.
        if (!ExtractOrDiscard(archive, folder)) {
            if (onComplete) onComplete(false, "");
            return;
        }
        if (onProgress) onProgress(1.0f);
        if (onComplete) onComplete(true, archive.string());
        return;
    }
    if (!storage_) {
        Log::Error("download: no cloud storage for " + storagePath);
        if (onComplete) onComplete(false, "");
        return;
    }
    storage_->GetDownloadUrl(storagePath, [folder, archive, storagePath, onComplete, onProgress](
                                              const CloudResult& result, const std::string& url) {
        if (!result.Succeeded()) {
            Log::Warn("download: no address for " + storagePath + ": " + result.Describe());
            if (onComplete) onComplete(false, "");
            return;
        }
        Transfer(url, archive, onProgress, [folder, archive, onComplete, onProgress](bool ok) {
            // The order matters: after a failed transfer the extraction is not tried, so its
            // cleanup cannot delete an archive that a parallel request put at the same path.
            if (!ok || !ExtractOrDiscard(archive, folder)) {
                if (onComplete) onComplete(false, "");
                return;
            }
            if (onProgress) onProgress(1.0f);
            if (onComplete) onComplete(true, archive.string());
        });
    });
}

bool DownloadManager::ExtractOrDiscard(const fs::path& archive, const fs::path& folder) {
    if (Unpack(archive.string(), folder.string())) return true;
    std::error_code ec;
    // EnsureArchive takes a file at this path as a finished download, so leaving a broken one
    // would make later calls fail on the same file instead of fetching it. A failed removal is
    // ignored and the result is false either way.
    fs::remove(archive, ec);
    Log::Error("download: " + archive.string() +
               " cannot be extracted; deleted so that it is fetched again");
    return false;
}

void DownloadManager::downloadImage(const std::string& reference, OnComplete onComplete,
                                    OnProgress onProgress) {
    auto parts = SplitReference(reference);
    // Both halves come from data and are checked before a folder is created. The folder may have
    // several levels, but the name must be one part, so that the image lands directly in that
    // folder.
    if (!parts || !IsSafeRelativePath(parts->first) || !IsSafeRelativePath(parts->second) ||
        parts->second.find('/') != std::string::npos) {
        Log::Error("download: \"" + reference + "\" is not an image reference");
        if (onComplete) onComplete(false, "");
        return;
    }
    const auto& [folderName, imageName] = *parts;
    const fs::path folder = dataFolder_ / folderName;
    const fs::path image = folder / imageName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Presence of the file is the whole test, so an image with changed content needs a new name to
    // be fetched.
    if (fs::exists(image, ec)) {
        if (onProgress) onProgress(1.0f);
        if (onComplete) onComplete(true, image.string());
        return;
    }
    if (!storage_) {
        if (onComplete) onComplete(false, "");
        return;
    }
    // The storage path mirrors the local one below the data folder: "users_images/u1*a.jpg" is
    // users_images/u1/a.jpg in both places.
    const std::string storagePath = folderName + "/" + imageName;
    storage_->GetDownloadUrl(storagePath, [image, storagePath, onComplete, onProgress](
                                              const CloudResult& result, const std::string& url) {
        if (!result.Succeeded()) {
            Log::Info(std::string("GetDownloadUrlAsync RESULDS: ") + StatusName(result) + "  " +
                      storagePath);
            if (onComplete) onComplete(false, "");
            return;
        }
        Transfer(url, image, onProgress, [image, onComplete, onProgress](bool ok) {
            if (!ok) {
                if (onComplete) onComplete(false, "");
                return;
            }
            if (onProgress) onProgress(1.0f);
            if (onComplete) onComplete(true, image.string());
        });
    });
}

void DownloadManager::DeleteImg(const std::string& reference) {
    auto parts = SplitReference(reference);
    if (!parts) {
        Log::Warn("DeleteImg: \"" + reference + "\" is not an image reference");
        return;
    }
    Log::Info("folderName:(DeleteImg)" + parts->first);
    // Default avatars are shared files unpacked from an archive, not a single profile's download,
    // so they stay whatever name follows the star.
    if (parts->first == "users_images/default") {
        Log::Info("skip - default avatar");
        return;
    }
    if (!IsSafeRelativePath(parts->first) || !IsSafeRelativePath(parts->second) ||
        parts->second.find('/') != std::string::npos) {
        Log::Warn("DeleteImg: refused \"" + reference + "\"");
        return;
    }
    std::error_code ec;
    const fs::path image = dataFolder_ / parts->first / parts->second;
    // A missing file or a folder of that name is passed over without a message.
    if (fs::is_regular_file(image, ec)) fs::remove(image, ec);
}

void DownloadManager::DeleteAllData() {
    std::error_code ec;
    if (!fs::is_directory(dataFolder_, ec)) return;
    // The folders are collected first and removed afterwards, because it is unspecified whether a
    // directory iterator notices entries deleted while it is walking.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(dataFolder_, ec)) {
        // Links to directories are left in place, since is_directory alone would follow them and
        // count them as folders.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) folders.push_back(entry.path());
    }
    for (const auto& folder : folders) {
        Log::Info(folder.string());
        // A folder that cannot be removed is logged and the loop goes on with the next one.
        fs::remove_all(folder, ec);
        if (ec) Log::Warn("DeleteAllData: " + folder.string() + ": " + ec.message());
    }
}

bool DownloadManager::Unpack(const std::string& zipfilePath, const std::string& location) {
    // Extraction is all or nothing and refuses entries that would leave
    // `location`; the reason of a failure is logged by the zip layer.
    return Zip::ExtractAll(zipfilePath, location).status.Succeeded();
}

// The done handler is called without a check and must not be empty; onProgress may be.
void DownloadManager::Transfer(const std::string& url, const fs::path& target,
                               OnProgress onProgress, std::function<void(bool ok)> done) {
    // The storage may answer with a path on the cloud rather than a whole URL.
    std::string address = url;
    if (!address.empty() && address.front() == '/') {
        // With no default connection the path goes to the client unchanged.
        if (auto connection = CloudConnection::Default()) address = connection->Resolve(address);
    }
    // The client writes through a temp file beside the target and renames it
    // only on success, so a broken transfer never leaves a file at `target`.
    HttpClient::Shared().Download(
        address, target,
        [onProgress](std::int64_t received, std::int64_t total) {
            // A total of zero or less gives no fraction, so nothing is reported. Dividing as
            // double keeps the fraction: 50 of 200 bytes reports 0.25, where integer division
            // would give 0.
            if (onProgress && total > 0)
                onProgress(static_cast<float>(static_cast<double>(received) / total));
        },
        [target, done](HttpResponse response) {
            if (!response.Ok()) {
                // Nothing to clean up: the target is only written on success
                // (and may hold a parallel request's good copy).
                Log::Warn("download of " + target.string() + " failed: " + response.Describe());
                done(false);
                return;
            }
            done(true);
        });
}

}  // namespace twinsight
