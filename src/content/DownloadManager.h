#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace twinsight {

class Storage;

// Brings remote files into the persistent data folder and keeps them there:
// each game's level archive (pictures and difference data), the default
// avatars archive, and single avatar images. The copy on the device is
// authoritative: a file that is there is never fetched again (a new picture
// version is published under a new archive name). Holds no state; create
// one where needed (a temporary is fine: pending calls keep what they need).
// Called and answering on the UI thread.
//
// Local layout below the data folder:
//   levels/<id, 5 digits>/set_<set>/<version>.zip   the archive, kept
//   levels/<id, 5 digits>/set_<set>/<version>/round_<r>/<l>/{1.jpg,2.jpg,data.json}
//   users_images/default/default_avatars.zip and its images
//   <reference folder>/<file name>                   a downloaded avatar
//
// An archive that cannot be extracted (a broken earlier download, one that
// would unpack to more than Zip::Limits allow) is deleted and reported as a
// failure, so the next call downloads it again. So is a level archive whose
// content cannot be played (CheckLevels), with its extracted folder; an
// image that does not decode is deleted and fetched again. Two requests for
// the same file while it is being fetched share one transfer. Names that
// come from data (image references, version texts) must stay inside the
// data folder: one that would leave it fails the call.
class DownloadManager {
  public:
    // success with the local path (the archive, or the image), or false
    // with "".
    using OnComplete = std::function<void(bool success, const std::string& path)>;
    // A fraction 0 ... 1; 1 is reported just before a successful completion.
    using OnProgress = std::function<void(float percent)>;
    // A level archive was there but its content is refused (why).
    using OnDamaged = std::function<void(const std::string& why)>;

    // On the application's data folder and the cloud's storage.
    DownloadManager();
    DownloadManager(std::filesystem::path dataFolder, std::shared_ptr<Storage> storage);

    // `onDamaged`, when given, is called instead of `onComplete(false, "")`
    // when the archive was fetched or found but unpacks to what cannot be
    // played; the archive and its folder are deleted then.
    void downloadLevelZip(int level, int set, const std::string& version, OnComplete onComplete,
                          OnProgress onProgress, OnDamaged onDamaged = nullptr);
    // Deletes the archive of a game's set and version and what it unpacked
    // to, logging why, so the next downloadLevelZip fetches it again.
    void DiscardLevel(int level, int set, const std::string& version, const std::string& why);
    void downloadDefaultAvatarsZip(OnComplete onComplete, OnProgress onProgress);
    void downloadImage(const std::string& reference, OnComplete onComplete, OnProgress onProgress);
    // Removes the local copy of a referenced image, unless it is a default
    // avatar.
    void DeleteImg(const std::string& reference);
    // Deletes every folder directly below the data folder (files lying in it
    // stay), logging each.
    void DeleteAllData();
    // Extracts every entry into `location`, replacing files. False when the
    // archive cannot be read or an entry cannot be written.
    static bool Unpack(const std::string& zipfilePath, const std::string& location);
    // Why the levels unpacked into `versionFolder` cannot be played, or "":
    // it holds at least one level folder (round_<r>/<l>), and each has two
    // pictures that decode and a data.json whose zones LevelDataFile takes.
    static std::string CheckLevels(const std::filesystem::path& versionFolder);

    // `number` with at least five digits ("00007", "123456").
    static std::string FiveDigits(int number);
    // (folder, file name) of an image reference "folder*name"; none when it
    // has no "*".
    static std::optional<std::pair<std::string, std::string>> SplitReference(
        const std::string& reference);
    // True when `relative` names a place inside a folder: not absolute, no
    // "..", no empty name, no backslash or control character.
    static bool IsSafeRelativePath(const std::string& relative);

    const std::filesystem::path& DataFolder() const { return dataFolder_; }

  private:
    // The shared steps of the two archives: use the archive on the device,
    // or fetch `storagePath` into it; then extract into `folder`.
    // `check` (may be empty) tells why what was extracted cannot be used.
    using ContentCheck = std::function<std::string()>;
    void EnsureArchive(const std::filesystem::path& folder, const std::filesystem::path& archive,
                       const std::string& existLog, const std::string& storagePath,
                       ContentCheck check, OnComplete onComplete, OnProgress onProgress,
                       OnDamaged onDamaged);
    // Downloads `url` to `target`; a broken transfer leaves no file there.
    static void Transfer(const std::string& url, const std::filesystem::path& target,
                         OnProgress onProgress, std::function<void(bool ok)> done);
    // Extracts `archive` into `folder` and checks the content; on failure
    // deletes the archive (and what `discard` names) and says why.
    static std::string ExtractOrDiscard(const std::filesystem::path& archive,
                                        const std::filesystem::path& folder,
                                        const ContentCheck& check,
                                        const std::filesystem::path& discard);

    // Deletes a refused download (and the folder it unpacked to, if any),
    // logging why.
    static void Discard(const std::filesystem::path& file, const std::filesystem::path& unpacked,
                        const std::string& why);

    std::filesystem::path dataFolder_;
    std::shared_ptr<Storage> storage_;
};

}  // namespace twinsight
