#pragma once

#include <filesystem>
#include <string>

namespace twinsight {

// Where the game keeps its files on this machine. The application root is
// `$XDG_DATA_HOME/twinsight` (default `~/.local/share/twinsight`) unless
// `--root DIR` set another; below it live `data/` (the persistent data
// folder: level archives, pictures, avatars), `prefs.json`, `cloud/` (the
// embedded cloud's store), `device-id` and `logs/`. Folders are created on
// first use. Safe to call from any thread.
class AppPaths {
  public:
    // The root chosen from the environment alone.
    static std::filesystem::path DefaultRoot();
    // Overrides the root (the `--root` option, tests); an empty path returns
    // to the default. Forgets the cached device id.
    static void SetRoot(const std::filesystem::path& root);

    static std::filesystem::path Root();
    static std::filesystem::path DataFolder();
    static std::filesystem::path PrefsFile();
    static std::filesystem::path CloudStore();
    static std::filesystem::path LogsFolder();
    static std::filesystem::path DeviceIdFile();

    // The installation's identifier: 32 random hex digits, made on first use
    // and kept in `device-id`, so every later run reports the same one. A
    // damaged file keeps the id it still holds; one that holds none is set
    // aside (logged) and a new identifier is made.
    static std::string DeviceId();
    // Takes `id` (found in `source`, named in the log line) as the device id
    // when this run had to make a new one (no file, or a damaged one); true
    // when the device id is `id` afterwards. A readable file's id stands.
    static bool RecoverDeviceId(const std::string& id, const std::string& source);
};

}  // namespace twinsight
