/*
 * Looks up resource files through the roots held by ResourcePaths, accepting a result only if its
 * extension is among those the caller allows. The roots are shared state, so changes made here
 * affect other users of ResourcePaths too.
 */
#include "platform/engine/Resources.h"

#include <algorithm>

#include "platform/services/ResourcePaths.h"

namespace twinsight {

Resources& Resources::Main() {
    static Resources instance;
    return instance;
}

std::optional<std::filesystem::path> Resources::Find(
    const std::string& path, const std::vector<std::string>& extensions) const {
    auto file = ResourcePaths::Find(path);
    if (!file) return std::nullopt;
    const std::string found = file->string();
    const bool fits =
        std::any_of(extensions.begin(), extensions.end(), [&](const std::string& ext) {
            // An empty extension accepts a file whose name ends in the requested path itself:
            // asking for "a/b.png" fits "root/a/b.png".
            if (ext.empty())
                return found.size() >= path.size() &&
                       found.compare(found.size() - path.size(), path.size(), path) == 0;
            return found.size() >= ext.size() &&
                   found.compare(found.size() - ext.size(), ext.size(), ext) == 0;
        });
    if (!fits) return std::nullopt;
    return file;
}

// Lists each root with each extension, comma-separated, without checking that the files exist.
std::string Resources::Describe(const std::string& path,
                                const std::vector<std::string>& extensions) const {
    std::string out;
    for (const auto& root : ResourcePaths::Roots())
        for (const auto& ext : extensions) {
            if (!out.empty()) out += ", ";
            out += (root / (path + ext)).string();
        }
    return out;
}

void Resources::AddRoot(std::filesystem::path root) {
    auto roots = ResourcePaths::Roots();
    // Goes in front, so Describe names the new root first.
    roots.insert(roots.begin(), std::move(root));
    ResourcePaths::SetRoots(std::move(roots));
}

void Resources::ResetRoots() {
    ResourcePaths::ResetRoots();
}

}  // namespace twinsight
