/*
 * Keeps small named values in a JSON object in memory and mirrors it to one file. Instance picks
 * the store for the current preferences file, the constructor loads it, and the getters answer
 * from memory alone. Each setter rewrites the whole file before it releases mutex_, so the file
 * follows the order of the changes. A damaged file is set aside, and the store starts empty.
 */
#include "platform/services/Prefs.h"

#include <limits>
#include <memory>
#include <vector>

#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace twinsight {

Prefs& Prefs::Instance() {
    static std::mutex mutex;
    // Stores of earlier roots stay alive, so a reference taken before the root
    // changed never dangles.
    static std::vector<std::unique_ptr<Prefs>> stores;
    const std::filesystem::path file = AppPaths::PrefsFile();
    std::lock_guard<std::mutex> lock(mutex);
    // Only the newest store is compared, so going back to an earlier root loads its file anew.
    // Creating the store under the lock keeps two threads from loading it twice.
    if (stores.empty() || stores.back()->File() != file)
        stores.push_back(std::make_unique<Prefs>(file));
    return *stores.back();
}

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void Prefs::Load() {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is set aside
    // below. A missing file is the normal first start and no damage.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
    auto text = AtomicFile::Read(file_);
    // An unreadable file gives a null value, which is not discarded but fails the object test, so
    // both kinds of damage take the same path.
    nlohmann::json values = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!values.is_discarded() && values.is_object()) {
        values_ = std::move(values);
        return;
    }
    // Kept for inspection instead of overwritten later.
    startedAfterDamage_ = true;
    AtomicFile::SetAside(file_, "prefs",
                         text ? "is not readable preferences, starting empty"
                              : "cannot be read as a file, starting empty");
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    const int64_t value = it->get<int64_t>();
    // JSON integers can be wider than int: a stored 3000000000 gives the fallback instead of a
    // cut-off number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value);
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

bool Prefs::HasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.contains(key);
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
    SaveLocked();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
    SaveLocked();
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Deleting an absent key leaves the file untouched.
    if (values_.erase(key) > 0) SaveLocked();
}

void Prefs::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = nlohmann::json::object();
    SaveLocked();
}

bool Prefs::Save() {
    std::lock_guard<std::mutex> lock(mutex_);
    return SaveLocked();
}

// The caller must hold mutex_; locking it again here would deadlock. After a failed write the
// values stay in memory, so the next save tries them again. Only Save passes the result on; the
// setters leave it to the log.
bool Prefs::SaveLocked() {
    // Invalid UTF-8 in a text is replaced rather than failing the whole save.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const Status saved = AtomicFile::Write(file_, text + "\n");
    if (!saved) Log::Error("prefs: cannot save: " + saved.Message());
    return saved.Succeeded();
}

}  // namespace twinsight
