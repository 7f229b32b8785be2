/*
 * Maps a resource name to a file by probing candidate paths under a list of roots. Find does the
 * search and stays silent; Resolve wraps it and logs a failed name once. The roots override and
 * the set of logged names share one state object behind a mutex, while the count of root changes
 * is a separate atomic. The mutex is held only to copy or change that state, so file checks and
 * logging run outside it.
 */
#include "platform/services/ResourcePaths.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/services/Log.h"

namespace twinsight {

namespace {

struct ResourceState {
    std::mutex mutex;
    // An empty list set on purpose still counts as set: Find then has no root to search and finds
    // nothing.
    std::optional<std::vector<std::filesystem::path>> roots;  // unset: the defaults
    std::set<std::string> reported;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// Starts at 1, so a caller that keeps 0 for "nothing looked up yet" sees a difference on its first
// comparison.
std::atomic<unsigned long>& RootsChanges() {
    static std::atomic<unsigned long> changes{1};
    return changes;
}

// Compares whole path parts, so "a..b/c" passes while "a/../b" is refused. The part check splits
// on '/', which is why a backslash anywhere refuses the path.
bool IsInside(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

bool IsFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as no file instead of
    // throwing.
    return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

const std::vector<std::string>& ResourcePaths::Extensions() {
    static const std::vector<std::string> extensions = {".json", ".png", ".jpg", ".wav", ".ogg"};
    return extensions;
}

std::vector<std::filesystem::path> ResourcePaths::DefaultRoots() {
    std::vector<std::filesystem::path> roots = {
        TS_RESOURCES_DIR, std::filesystem::path(TS_CONTENT_DIR) / "resources"};
    // An installed copy keeps both next to the executable.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the two compiled-in folders remain the only roots.
    if (!ec) {
        roots.push_back(exe.parent_path() / "resources");
        roots.push_back(exe.parent_path() / "content" / "resources");
    }
    return roots;
}

std::vector<std::filesystem::path> ResourcePaths::Roots() {
    {
        ResourceState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.roots) return *state.roots;
    }
    return DefaultRoots();
}

void ResourcePaths::SetRoots(std::vector<std::filesystem::path> roots) {
    ResourceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.roots = std::move(roots);
    // Names that failed under the old roots may be logged again under the new ones.
    state.reported.clear();
    // Counted after the new roots are in place and before the lock is released, so a thread that
    // sees the new number and then calls Find searches the new roots.
    ++RootsChanges();
}

void ResourcePaths::ResetRoots() {
    ResourceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.roots.reset();
    state.reported.clear();
    ++RootsChanges();
}

unsigned long ResourcePaths::RootsVersion() {
    return RootsChanges().load();
}

std::optional<std::filesystem::path> ResourcePaths::Find(const std::string& path) {
    if (!IsInside(path)) return std::nullopt;
    for (const auto& root : Roots()) {
        const std::filesystem::path exact = root / path;
        if (IsFile(exact)) return exact;
        for (const auto& extension : Extensions()) {
            std::filesystem::path candidate = exact;
            // Appends rather than replaces: "level.1" is tried as "level.1.json", not
            // "level.json".
            candidate += extension;
            if (IsFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path ResourcePaths::Resolve(const std::string& path) {
    if (auto file = Find(path)) return *file;
    ResourceState& state = State();
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        first = state.reported.insert(path).second;
    }
    if (first)
        Log::Warn("resources: " + path +
                  (IsInside(path) ? " not found" : " refused: not a resource path"));
    return {};
}

}  // namespace twinsight
