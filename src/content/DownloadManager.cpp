/*
 * Brings level archives, default avatars and single images from cloud storage into the data
 * folder, and reuses what is already there. A request first looks for the local file, then joins a
 * fetch of the same file if one is under way, else asks the storage for an address and transfers
 * the file. What arrives is unpacked or probed, and a damaged file is deleted so that a later
 * request fetches it anew. The map of fetches is shared by all managers and keyed by local path;
 * whoever starts a fetch has to end it with FinishFetch.
 */
#include "content/DownloadManager.h"

#include <cstdio>
#include <map>
#include <vector>

#include "content/Config.h"
#include "content/LevelData.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/CloudResult.h"
#include "platform/cloud/Storage.h"
#include "platform/render/ImageFile.h"
#include "platform/services/AppPaths.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/Zip.h"

namespace twinsight {

namespace fs = std::filesystem;

namespace {

const char* StatusName(const CloudResult& result) {
    if (result.IsCanceled()) return "Canceled";
    if (result.IsFaulted()) return "Faulted";
    return "RanToCompletion";
}

// Fetches under way, by the local file they fetch: a request for a file
// that is on its way waits for that fetch instead of starting another one.
// The first request's completion (ok, and why not) goes to every waiter.
using FetchWaiter = std::function<void(bool ok, const std::string& why)>;
// One map for the whole process. It has no lock, so everything that joins or finishes a fetch has
// to run on the same thread.
std::map<std::string, std::vector<FetchWaiter>>& FetchesUnderWay() {
    static std::map<std::string, std::vector<FetchWaiter>> fetches;
    return fetches;
}

// True when a fetch of `target` runs already (`done` then waits for it);
// false when the caller is to fetch it and then call FinishFetch.
bool JoinFetch(const fs::path& target, FetchWaiter done) {
    auto& fetches = FetchesUnderWay();
    // Inserts an empty list only when the file has none yet, and fresh tells which case it was.
    // The first caller's own completion is stored too, so it is notified through FinishFetch like
    // the others.
    auto [it, fresh] = fetches.try_emplace(target.string());
    it->second.push_back(std::move(done));
    return !fresh;
}

void FinishFetch(const fs::path& target, bool ok, const std::string& why) {
    auto& fetches = FetchesUnderWay();
    auto it = fetches.find(target.string());
    if (it == fetches.end()) return;
    // The list is moved out and the entry erased before a waiter runs. A waiter may then request
    // the same file again: it starts a new fetch instead of joining a finished one, and the map
    // can change without disturbing this loop.
    std::vector<FetchWaiter> waiters = std::move(it->second);
    fetches.erase(it);
    for (auto& waiter : waiters) waiter(ok, why);
}

// Why an image file cannot be shown, or "".
std::string ImageProblem(const fs::path& image) {
    int width = 0, height = 0;
    std::string error;
    return ImageFile::Probe(image, width, height, error) ? "" : error;
}

}  // namespace

DownloadManager::DownloadManager() : DownloadManager(AppPaths::DataFolder(), Config::STORAGE()) {}

DownloadManager::DownloadManager(fs::path dataFolder, std::shared_ptr<Storage> storage)
    : dataFolder_(std::move(dataFolder)), storage_(std::move(storage)) {}

std::string DownloadManager::FiveDigits(int number) {
    char buffer[32];
    if (number < 0) {
        // The sign is written apart from the padding, so -7 gives "-00007", where "%05d" would
        // count the sign and give "-0007". Widening before negating keeps the smallest int from
        // overflowing. A positive 7 gives "00007".
        std::snprintf(buffer, sizeof buffer, "-%05lld", -static_cast<long long>(number));
    } else {
        std::snprintf(buffer, sizeof buffer, "%05d", number);
    }
    return buffer;
}

std::optional<std::pair<std::string, std::string>> DownloadManager::SplitReference(
    const std::string& reference) {
    // "users_images/u1*a.jpg*x" gives "users_images/u1" and "a.jpg". A text without "*" gives no
    // value; an empty part is let through here and is left to IsSafeRelativePath.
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
    // The test is <= so that a trailing slash is noticed: for "a/" the second round starts at the
    // end of the text, finds an empty part and returns false.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // Read as unsigned so that the bytes of non-ASCII letters, 0x80 and up, are not taken for
        // control characters.
        for (unsigned char c : part) {
            if (c < 0x20 || c == '\\' || c == 0x7f) return false;
        }
        start = end + 1;
    }
    return true;
}

void DownloadManager::downloadLevelZip(int level, int set, const std::string& version,
                                       OnComplete onComplete, OnProgress onProgress,
                                       OnDamaged onDamaged) {
    const std::string game = FiveDigits(level);
    const std::string setName = "set_" + std::to_string(set);
    // The version becomes one file name and one folder name, so a slash is refused here although a
    // relative path may hold one.
    if (!IsSafeRelativePath(version) || version.find('/') != std::string::npos) {
        Log::Error("download: refused level version \"" + version + "\"");
        if (onComplete) onComplete(false, "");
        return;
    }
    // Level 12, set 3, version "5" is kept at levels/00012/set_3/5.zip and fetched from
    // levels_1/default/level_00012/set_3/5.zip.
    const fs::path folder = dataFolder_ / "levels" / game / setName;
    const fs::path archive = folder / (version + ".zip");
    const std::string storagePath =
        "levels_1/default/level_" + game + "/" + setName + "/" + version + ".zip";
    const fs::path unpacked = folder / version;
    EnsureArchive(
        folder, archive, archive.string() + " - EXIST", storagePath,
        [unpacked] { return CheckLevels(unpacked); }, std::move(onComplete), std::move(onProgress),
        std::move(onDamaged));
}

// Builds the same paths as downloadLevelZip, and both must stay in step. Once the archive is gone,
// the next download no longer finds it and goes to the storage.
void DownloadManager::DiscardLevel(int level, int set, const std::string& version,
                                   const std::string& why) {
    if (!IsSafeRelativePath(version) || version.find('/') != std::string::npos) return;
    const fs::path folder =
        dataFolder_ / "levels" / FiveDigits(level) / ("set_" + std::to_string(set));
    Discard(folder / (version + ".zip"), folder / version, why);
}

void DownloadManager::Discard(const fs::path& file, const fs::path& unpacked,
                              const std::string& why) {
    // The error code keeps the removals from throwing; a file that is already gone is no error. An
    // empty unpacked path means that there is no folder to delete.
    std::error_code ec;
    fs::remove(file, ec);
    if (!unpacked.empty()) fs::remove_all(unpacked, ec);
    Log::Error("download: " + file.string() + " is refused (" + why +
               "); deleted so that it is fetched again");
}

// Returns the first problem found, or an empty text when the content is usable. Expected below the
// version folder are round_* folders, in them one folder per level, and in each of those 1.jpg,
// 2.jpg and a readable data.json.
std::string DownloadManager::CheckLevels(const fs::path& versionFolder) {
    std::error_code ec;
    if (!fs::is_directory(versionFolder, ec))
        return "no folder " + versionFolder.filename().string() + " in the archive";
    std::size_t levels = 0;
    for (const auto& round : fs::directory_iterator(versionFolder, ec)) {
        const std::string name = round.path().filename().string();
        // rfind from position 0 can only match at the start, which makes it a prefix test. Other
        // folders and loose files are skipped, not refused.
        if (!round.is_directory(ec) || name.rfind("round_", 0) != 0) continue;
        for (const auto& level : fs::directory_iterator(round.path(), ec)) {
            if (!level.is_directory(ec)) continue;
            ++levels;
            for (const char* side : {"1.jpg", "2.jpg"})
                if (std::string why = ImageProblem(level.path() / side); !why.empty()) return why;
            std::string error;
            if (!LevelData::Read(level.path() / "data.json", error)) return error;
        }
    }
    if (ec) return "cannot list " + versionFolder.string() + ": " + ec.message();
    // Without this an archive holding no levels would pass, since the loops above would find
    // nothing to object to.
    if (levels == 0) return "no level in " + versionFolder.string();
    return "";
}

void DownloadManager::downloadDefaultAvatarsZip(OnComplete onComplete, OnProgress onProgress) {
    const fs::path folder = dataFolder_ / "users_images" / "default";
    // With a null check only the unpacking itself is judged. With no onDamaged either, a broken
    // archive ends in onComplete(false).
    EnsureArchive(folder, folder / "default_avatars.zip", "default_avatars.zip - EXIST",
                  "users_images/default/default_avatars.zip", nullptr, std::move(onComplete),
                  std::move(onProgress), nullptr);
}

void DownloadManager::EnsureArchive(const fs::path& folder, const fs::path& archive,
                                    const std::string& existLog, const std::string& storagePath,
                                    ContentCheck check, OnComplete onComplete,
                                    OnProgress onProgress, OnDamaged onDamaged) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("download: cannot create " + folder.string() + ": " + ec.message());
        if (onComplete) onComplete(false, "");
        return;
    }
    // The folder the archive unpacks to, which goes with it when refused.
    const fs::path discard = folder / archive.stem();
    // The one ending for local and fetched archives. A non-empty reason means the content was
    // refused and goes to onDamaged instead of onComplete; an empty one means the fetch failed.
    // Without onDamaged, both failures reach onComplete(false).
    auto finish = [archive, onComplete, onProgress, onDamaged](bool ok, const std::string& why) {
        if (ok) {
            if (onProgress) onProgress(1.0f);
            if (onComplete) onComplete(true, archive.string());
        } else if (!why.empty() && onDamaged) {
            onDamaged(why);
        } else if (onComplete) {
            onComplete(false, "");
        }
    };
    if (fs::exists(archive, ec)) {
        Log::Info(existLog);
        // An archive already present is unpacked and checked again at every request. If it is
        // refused, this request reports it and does not fetch; the deletion leaves that to the
        // next one.
        const std::string why = ExtractOrDiscard(archive, folder, check, discard);
        return finish(why.empty(), why);
    }
    if (!storage_) {
        Log::Error("download: no cloud storage for " + storagePath);
        if (onComplete) onComplete(false, "");
        return;
    }
    // A request that joins gets no progress while the file is on its way, only the final 1.0,
    // because the transfer reports to the first request alone.
    if (JoinFetch(archive, finish)) return;
    // The callbacks capture copies and not the manager, so a fetch can finish after the manager is
    // gone.
    storage_->GetDownloadUrl(
        storagePath, [folder, archive, storagePath, check, discard, onProgress](
                         const CloudResult& result, const std::string& url) {
            if (!result.Succeeded()) {
                Log::Warn("download: no address for " + storagePath + ": " + result.Describe());
                // Every branch of these callbacks has to reach FinishFetch. One that did not would
                // leave the entry in the map, and later requests for this file would join it and
                // wait forever.
                return FinishFetch(archive, false, "");
            }
            Transfer(url, archive, onProgress, [folder, archive, check, discard](bool ok) {
                if (!ok) return FinishFetch(archive, false, "");
                const std::string why = ExtractOrDiscard(archive, folder, check, discard);
                FinishFetch(archive, why.empty(), why);
            });
        });
}

// Returns an empty text on success, else the reason, after deleting the archive. The check runs
// only when unpacking succeeded.
std::string DownloadManager::ExtractOrDiscard(const fs::path& archive, const fs::path& folder,
                                              const ContentCheck& check, const fs::path& discard) {
    // What a level archive unpacked to before goes first: a file it no
    // longer holds would hide that it is missing.
    std::error_code ec;
    if (check) fs::remove_all(discard, ec);
    std::string why = Unpack(archive.string(), folder.string()) ? "" : "it cannot be extracted";
    if (why.empty() && check) why = check();
    // Without a check only the archive is deleted, and what earlier unpacking left in the folder
    // stays.
    if (!why.empty()) Discard(archive, check ? discard : fs::path(), why);
    return why;
}

void DownloadManager::downloadImage(const std::string& reference, OnComplete onComplete,
                                    OnProgress onProgress) {
    auto parts = SplitReference(reference);
    // The folder part may have several levels, as in "users_images/default", but the name must be
    // a single one. Both are tested before a path is built from them.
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
    if (fs::exists(image, ec)) {
        // Unlike an archive, a damaged local image does not end the request: it is deleted and the
        // code goes on to fetch it at once.
        const std::string why = ImageProblem(image);
        if (why.empty()) {
            if (onProgress) onProgress(1.0f);
            if (onComplete) onComplete(true, image.string());
            return;
        }
        // A damaged copy would be kept for good: fetch it again.
        Discard(image, {}, why);
    }
    if (!storage_) {
        if (onComplete) onComplete(false, "");
        return;
    }
    // The reason is dropped, since images have no separate report for damage; the caller sees
    // false and an empty path.
    auto finish = [image, onComplete, onProgress](bool ok, const std::string&) {
        if (ok && onProgress) onProgress(1.0f);
        if (onComplete) onComplete(ok, ok ? image.string() : "");
    };
    if (JoinFetch(image, finish)) return;
    const std::string storagePath = folderName + "/" + imageName;
    storage_->GetDownloadUrl(storagePath, [image, storagePath, onProgress](
                                              const CloudResult& result, const std::string& url) {
        if (!result.Succeeded()) {
            Log::Info(std::string("GetDownloadUrlAsync RESULDS: ") + StatusName(result) + "  " +
                      storagePath);
            return FinishFetch(image, false, "");
        }
        Transfer(url, image, onProgress, [image](bool ok) {
            if (!ok) return FinishFetch(image, false, "");
            const std::string why = ImageProblem(image);
            // The damaged file is deleted before the waiters hear of it, so one that asks again at
            // once does not find it on disk.
            if (!why.empty()) Discard(image, {}, why);
            FinishFetch(image, why.empty(), why);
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
    // These images come out of the default avatars archive as a set, so deleting one would leave a
    // gap until that archive is unpacked again.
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
    // Only a regular file is removed; a reference that names a folder, or nothing at all, has no
    // effect.
    if (fs::is_regular_file(image, ec)) fs::remove(image, ec);
}

void DownloadManager::DeleteAllData() {
    std::error_code ec;
    if (!fs::is_directory(dataFolder_, ec)) return;
    // The folders are collected first because removing entries during the listing leaves it
    // unspecified what the iterator still sees. Loose files and symbolic links directly in the
    // data folder are kept.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(dataFolder_, ec)) {
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) folders.push_back(entry.path());
    }
    for (const auto& folder : folders) {
        Log::Info(folder.string());
        fs::remove_all(folder, ec);
        // One folder that cannot be removed is logged and the rest are still tried.
        if (ec) Log::Warn("DeleteAllData: " + folder.string() + ": " + ec.message());
    }
}

bool DownloadManager::Unpack(const std::string& zipfilePath, const std::string& location) {
    // Extraction is all or nothing and refuses entries that would leave
    // `location`; the reason of a failure is logged by the zip layer.
    return Zip::ExtractAll(zipfilePath, location).status.Succeeded();
}

void DownloadManager::Transfer(const std::string& url, const fs::path& target,
                               OnProgress onProgress, std::function<void(bool ok)> done) {
    // The storage may answer with a path on the cloud rather than a whole URL.
    std::string address = url;
    if (!address.empty() && address.front() == '/') {
        // Without a cloud connection the path is passed on unchanged.
        if (auto connection = CloudConnection::Default()) address = connection->Resolve(address);
    }
    // The client writes through a temp file beside the target and renames it
    // only on success, so a broken transfer never leaves a file at `target`.
    HttpClient::Shared().Download(
        address, target,
        [onProgress](std::int64_t received, std::int64_t total) {
            // When the total is unknown no progress is reported, which also avoids a division by
            // zero. 50 of 200 bytes gives 0.25.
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
