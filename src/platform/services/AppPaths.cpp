/*
 * Works out the application root and the files and folders below it, creating folders as they are
 * asked for. The root override and the cached device id sit in one state object behind a mutex.
 * Path getters go through Root, which takes that mutex briefly, so code already holding it must
 * not call them.
 */
#include "platform/services/AppPaths.h"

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
};

PathsState& State() {
    static PathsState state;
    return state;
}

// Returns the folder even when it could not be created; the caller finds out when it uses the
// path.
std::filesystem::path Ensure(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Warn("paths: cannot create " + folder.string() + ": " + ec.message());
    return folder;
}

bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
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
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and the HOME rule
    // applies instead.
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
    // Made absolute so that a later change of working directory does not move the root.
    const std::filesystem::path absolute =
        root.empty() ? root : std::filesystem::absolute(root, ec);
    state.root = ec ? root : absolute;
    // The cached id belongs to the old root; the next DeviceId call reads or makes the one under
    // the new root.
    state.deviceId.clear();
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
    // Resolved before locking, because Root takes the same non-recursive mutex and would deadlock
    // below.
    const std::filesystem::path file = DeviceIdFile();
    PathsState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.deviceId.empty()) return state.deviceId;
    if (auto text = AtomicFile::Read(file)) {
        std::string id = *text;
        // The id is stored with a line end, which has to go before the exact 32-character check.
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
            id.pop_back();
        if (IsDeviceId(id)) {
            state.deviceId = id;
            return id;
        }
        Log::Warn("paths: device id in " + file.string() + " is not valid, making a new one");
    }
    std::string id = NewDeviceId();
    if (const Status stored = AtomicFile::Write(file, id + "\n"); !stored)
        Log::Error("paths: cannot store the device id: " + stored.Message());
    // Cached even when storing failed, so this run keeps one id; the next run then makes another.
    state.deviceId = id;
    return id;
}

}  // namespace twinsight
