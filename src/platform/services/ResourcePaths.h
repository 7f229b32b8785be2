#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twinsight {

// Turns a resource path of the game ("Sounds/click", "Images/ui/coin@2x",
// "Jsons/opponents", "Prefabs/shop/PopupShop/PopupShop") into a file. The
// roots are searched in order: the committed `resources/`, then the content
// the build generated (`<content>/resources`); in each, the exact name first,
// then the name with .json, .png, .jpg, .wav and .ogg. Paths that are
// absolute or climb out with ".." are never resolved. Thread-safe.
class ResourcePaths {
  public:
    // The file for `path`, or an empty path when there is none (logged once
    // per path).
    static std::filesystem::path Resolve(const std::string& path);
    // The same without logging; for callers that try several names.
    static std::optional<std::filesystem::path> Find(const std::string& path);

    static std::vector<std::filesystem::path> Roots();
    // Replaces the search roots (tests); ResetRoots restores the built-in ones.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static void ResetRoots();
    static std::vector<std::filesystem::path> DefaultRoots();
    // Counts the changes of the roots: what was found under older roots may
    // be another file now.
    static unsigned long RootsVersion();
    static const std::vector<std::string>& Extensions();
};

}  // namespace twinsight
