/*
 * Works out where the application's files live, creates the folders on demand and keeps the
 * installation's device id. The path methods build on Root(), which takes the chosen root from the
 * shared state or falls back to the environment. DeviceId() goes from the cached id to the stored
 * file and then to a new id, and notes whether this run made it; RecoverDeviceId() replaces only
 * an id made that way. One non-recursive mutex guards the state, so nothing that calls Root() may
 * run while it is held.
 */
#include "platform/services/AppPaths.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

struct PathsState {
    std::mutex mutex;
    std::filesystem::path root;  // empty: the default
    std::string deviceId;
    // The id was made by this run (no file, or a damaged one).
    bool madeThisRun = false;
};

PathsState& State() {
    static PathsState state;
    return state;
}

// A failure is only logged and the path is returned all the same, so callers meet the error when
// they use the folder.
std::filesystem::path Ensure(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Warn("paths: cannot create " + folder.string() + ": " + ec.message());
    return folder;
}

// Upper-case digits are refused here; a file holding such an id goes through IdWithin, which
// lowers them.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

// The one run of exactly 32 hex digits in a damaged file, in lower case; ""
// when there is none or more than one.
std::string IdWithin(const std::string& text) {
    std::string found;
    const auto hex = [&text](size_t at) {
        return std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    for (size_t i = 0; i < text.size();) {
        if (!hex(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && hex(end)) ++end;
        // The whole run must measure 32: a run of 33 is skipped entirely, not cut. In "id="
        // followed by 32 digits, the "d" is a run of one and is passed over, then the long run is
        // taken.
        if (end - i == 32) {
            if (!found.empty()) return "";
            found = text.substr(i, 32);
        }
        i = end;
    }
    for (char& c : found) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return found;
}

// A failed write is logged and not reported back, so the id still serves this run from memory. The
// newline is trimmed again on reading.
void StoreDeviceId(const std::filesystem::path& file, const std::string& id) {
    if (const Status stored = AtomicFile::Write(file, id + "\n"); !stored)
        Log::Error("paths: cannot store the device id: " + stored.Message());
}

std::string NewDeviceId() {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += digits[rd() % 16];
    return id;
}

}  // namespace

std::filesystem::path AppPaths::DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is ignored as if unset. "/srv/data" gives "/srv/data/twinsight";
    // without it, a HOME of "/home/u" gives "/home/u/.local/share/twinsight".
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "twinsight";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "twinsight";
    return std::filesystem::temp_directory_path() / "twinsight";
}

void AppPaths::SetRoot(const std::filesystem::path& root) {
    PathsState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::error_code ec;
    // Made absolute so that a later change of the working folder does not move the root. An empty
    // path stays empty, which Root() takes as the default.
    const std::filesystem::path absolute =
        root.empty() ? root : std::filesystem::absolute(root, ec);
    state.root = ec ? root : absolute;
    // The cached id and its flag belong to the old root; the next DeviceId() reads the new root's
    // file.
    state.deviceId.clear();
    state.madeThisRun = false;
}

std::filesystem::path AppPaths::Root() {
    std::filesystem::path root;
    {
        PathsState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        root = state.root;
    }
    return Ensure(root.empty() ? DefaultRoot() : root);
}

std::filesystem::path AppPaths::DataFolder() {
    return Ensure(Root() / "data");
}
std::filesystem::path AppPaths::PrefsFile() {
    return Root() / "prefs.json";
}
std::filesystem::path AppPaths::CloudStore() {
    return Ensure(Root() / "cloud");
}
std::filesystem::path AppPaths::LogsFolder() {
    return Ensure(Root() / "logs");
}
std::filesystem::path AppPaths::DeviceIdFile() {
    return Root() / "device-id";
}

std::string AppPaths::DeviceId() {
    // Fetched before locking, because DeviceIdFile() reaches Root(), which takes the same mutex.
    const std::filesystem::path file = DeviceIdFile();
    PathsState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.deviceId.empty()) return state.deviceId;
    std::error_code ec;
    // Looks at the entry itself, so a dangling link counts as a file that exists and is set aside
    // below, not taken for a first run.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        const auto text = AtomicFile::Read(file);
        const std::string trimmed = text ? Trimmed(*text) : "";
        if (IsDeviceId(trimmed)) {
            state.deviceId = trimmed;
            return trimmed;
        }
        // Damaged: keep the id it still holds, or set it aside (never
        // overwrite it: the guest account of this device hangs on it).
        if (const std::string held = text ? IdWithin(*text) : ""; !held.empty()) {
            Log::Warn("paths: the device id file " + file.string() +
                      " was damaged; the id it held is kept");
            StoreDeviceId(file, held);
            // madeThisRun stays false: a rescued id counts as the file's own, and RecoverDeviceId
            // will not replace it.
            state.deviceId = held;
            return held;
        }
        AtomicFile::SetAside(file, "paths",
                             text ? "holds no device id" : "cannot be read as a file");
        Log::Warn(
            "paths: a new device id is made; the guest account of the lost one is found again "
            "only through a kept session");
    }
    std::string id = NewDeviceId();
    StoreDeviceId(file, id);
    state.deviceId = id;
    // Opens the way for RecoverDeviceId, until it replaces the id or SetRoot resets the state.
    state.madeThisRun = true;
    return id;
}

bool AppPaths::RecoverDeviceId(const std::string& id, const std::string& source) {
    if (!IsDeviceId(id)) return false;
    // This and DeviceId() both lock the mutex themselves, so they must come before the lock below.
    const std::filesystem::path file = DeviceIdFile();
    // Reads the file first (and sets a damaged one aside).
    const std::string current = DeviceId();
    PathsState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (current == id) return true;
    if (!state.madeThisRun) return false;  // the file's own id stands
    Log::Warn("paths: the device id is recovered from " + source);
    StoreDeviceId(file, id);
    state.deviceId = id;
    // The recovered id now stands like one read from the file, so a second source with a different
    // id is refused.
    state.madeThisRun = false;
    return true;
}

}  // namespace twinsight
