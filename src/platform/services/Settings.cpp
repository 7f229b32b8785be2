/*
 * Holds one JSON object behind a mutex and answers lookups by slash-separated keys. Load and
 * Override both read and check the file first, then hand the object to Reset or Merge, so a bad
 * file leaves the current values alone. The typed getters take a copy through Get and call Report
 * when the type does not fit. Reset and Merge also forget which keys were reported, because the
 * new values may be wrong in a new way.
 */
#include "platform/services/Settings.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// Recurses only where both sides hold an object; lists are replaced whole. {"a":{"x":1,"y":2}}
// overlaid with {"a":{"y":3}} gives {"a":{"x":1,"y":3}}. A null in the source is stored as null
// and does not remove the member.
void MergeInto(nlohmann::json& target, const nlohmann::json& source) {
    for (auto it = source.begin(); it != source.end(); ++it) {
        auto existing = target.find(it.key());
        if (existing != target.end() && existing->is_object() && it->is_object())
            MergeInto(*existing, *it);
        else
            target[it.key()] = *it;
    }
}

// Takes one part per round: "store/prices" finds the slash at 5, steps into "store", then looks up
// "prices" from position 6. The result points into `root`, so the caller must hold the mutex for
// as long as it uses it. A member whose own name contains '/' cannot be reached.
const nlohmann::json* Walk(const nlohmann::json& root, const std::string& key) {
    const nlohmann::json* node = &root;
    size_t start = 0;
    while (true) {
        const size_t slash = key.find('/', start);
        const std::string part =
            key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (slash == std::string::npos) return node;
        start = slash + 1;
    }
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

Settings& Settings::Instance() {
    // The initialiser runs once even when several threads arrive together. The object is never
    // deleted, so code running at program exit can still read it. If the load fails, it stays
    // empty and getters return their fallbacks.
    static Settings* instance = [] {
        auto* settings = new Settings();
        settings->Load(DefaultFile());
        return settings;
    }();
    return *instance;
}

std::filesystem::path Settings::DefaultFile() {
    const std::filesystem::path committed =
        std::filesystem::path(TS_RESOURCES_DIR) / "settings.json";
    std::error_code ec;
    if (std::filesystem::exists(committed, ec)) return committed;
    const std::filesystem::path beside = ExecutableFolder() / "resources" / "settings.json";
    if (std::filesystem::exists(beside, ec)) return beside;
    // With neither file present, the committed path is returned, and that is the path the read
    // error then names.
    return committed;
}

Settings::Settings(nlohmann::json values) {
    Reset(std::move(values));
}

std::optional<nlohmann::json> Settings::ReadObject(const std::filesystem::path& file) {
    auto text = AtomicFile::Read(file);
    if (!text) {
        Log::Error("settings: cannot read " + file.string());
        return std::nullopt;
    }
    // Parsing without exceptions marks bad text as a discarded value, which the next check
    // catches.
    auto values = nlohmann::json::parse(*text, nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        Log::Error("settings: " + file.string() + " is not a JSON object, ignored");
        return std::nullopt;
    }
    return values;
}

bool Settings::Load(const std::filesystem::path& file) {
    auto values = ReadObject(file);
    if (!values) return false;
    Reset(std::move(*values));
    return true;
}

bool Settings::Override(const std::filesystem::path& file) {
    auto values = ReadObject(file);
    if (!values) return false;
    Merge(*values);
    return true;
}

void Settings::Merge(const nlohmann::json& values) {
    if (!values.is_object()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    MergeInto(values_, values);
    reported_.clear();
}

void Settings::Reset(nlohmann::json values) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Anything but an object becomes an empty one, so the stored value is an object at all times
    // and MergeInto can add members to it.
    values_ = values.is_object() ? std::move(values) : nlohmann::json::object();
    reported_.clear();
}

nlohmann::json Settings::Get(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const nlohmann::json* value = Walk(values_, key);
    // Copied while the lock is held, since a later Merge or Reset could invalidate a pointer into
    // the values. An absent key and a stored null both come back as null; Has tells them apart.
    return value ? *value : nlohmann::json();
}

bool Settings::Has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Walk(values_, key) != nullptr;
}

// Takes the mutex itself, and that mutex is not recursive, so it must be called only after Get has
// released it.
void Settings::Report(const std::string& key, const char* what) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Remembered by key alone: a second problem with the same key stays silent until Merge or
        // Reset clears the set.
        if (!reported_.insert(key).second) return;
    }
    Log::Warn(std::string("settings: ") + key + " " + what + ", using the default");
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    const nlohmann::json value = Get(key);
    if (value.is_string()) return value.get<std::string>();
    Report(key, value.is_null() ? "is missing" : "is not a text");
    return fallback;
}

int64_t Settings::GetInt(const std::string& key, int64_t fallback) const {
    const nlohmann::json value = Get(key);
    // A number written as 3.0 is parsed as floating point and is refused here, whereas GetDouble
    // accepts both 3 and 3.0.
    if (value.is_number_integer()) return value.get<int64_t>();
    Report(key, value.is_null() ? "is missing" : "is not an integer");
    return fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) const {
    const nlohmann::json value = Get(key);
    if (value.is_number()) return value.get<double>();
    Report(key, value.is_null() ? "is missing" : "is not a number");
    return fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    const nlohmann::json value = Get(key);
    if (value.is_boolean()) return value.get<bool>();
    Report(key, value.is_null() ? "is missing" : "is not a boolean");
    return fallback;
}

}  // namespace twinsight
