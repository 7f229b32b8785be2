#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// The key-value preferences store of the device: 32-bit integers and texts by
// key in `prefs.json` under the application root. Every change is written
// through at once, atomically (temp file, flush, rename), so a crash leaves
// the old or the new file and never half of one. A file that cannot be
// parsed is logged, moved aside as `prefs.json.bad` and the store starts
// empty; StartedAfterDamage() then tells a first run from a lost store.
// Thread-safe; game code uses it from the UI thread.
class Prefs {
  public:
    // The store of `AppPaths::PrefsFile()`; follows a changed root (tests).
    static Prefs& Instance();

    explicit Prefs(std::filesystem::path file);

    // The value stored under `key`, or `fallback` when absent or of the other kind.
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store; false (logged) when the file cannot be written, in
    // which case the values stay in memory and the next change tries again.
    bool Save();
    const std::filesystem::path& File() const { return file_; }
    // True when the store started empty because its file was damaged (and
    // set aside), not because there was none: the device has been used.
    bool StartedAfterDamage() const { return startedAfterDamage_; }

  private:
    void Load();
    bool SaveLocked();

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool startedAfterDamage_ = false;
};

}  // namespace twinsight
