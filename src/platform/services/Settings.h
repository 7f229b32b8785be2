#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace twinsight {

// The deployment values of this installation: database URLs, pages, store
// and advert ids, the guest account's mail domain and password, the reserved
// opponent uuid, the application identifier. They come from
// `resources/settings.json`; `--settings FILE` lays a (possibly partial) file
// over them key by key. Typed getters fall back to the caller's default and
// log once when a value is missing or of the wrong type. Thread-safe.
class Settings {
  public:
    // The process-wide settings, loaded from DefaultFile() on first use.
    static Settings& Instance();
    // `resources/settings.json` of the committed resources, or the one in a
    // `resources/` folder next to the executable when that is absent.
    static std::filesystem::path DefaultFile();

    Settings() = default;
    explicit Settings(nlohmann::json values);

    // Replaces every value with the object in `file`. Returns false (and
    // keeps the values it had) when the file is missing or not a JSON object.
    bool Load(const std::filesystem::path& file);
    // Lays the object in `file` over the current values: objects merge member
    // by member, anything else replaces. False (nothing changed) on a bad file.
    bool Override(const std::filesystem::path& file);
    void Merge(const nlohmann::json& values);
    void Reset(nlohmann::json values);

    // The value at `key` ("a/b" walks into objects); null when absent.
    nlohmann::json Get(const std::string& key) const;
    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int64_t GetInt(const std::string& key, int64_t fallback = 0) const;
    double GetDouble(const std::string& key, double fallback = 0.0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;

  private:
    static std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file);
    void Report(const std::string& key, const char* what) const;

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    mutable std::set<std::string> reported_;
};

}  // namespace twinsight
