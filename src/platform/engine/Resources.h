#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twinsight {

// Finds resource files by resource path ("Prefabs/Popups/PopupError/
// PopupError", "Images/Map/coin@2x", "Sounds/tap_sound") with the file
// endings the caller accepts. Looks in the committed resources, then in the
// generated content (TS_CONTENT_DIR/resources); tests may set other roots.
class Resources {
public:
    static Resources& Main();

    // The first existing file for `path` + one of `extensions` (each with
    // its dot; "" accepts the path as it is), root by root.
    std::optional<std::filesystem::path> Find(const std::string& path,
                                              const std::vector<std::string>& extensions) const;
    // The file names tried for `path` (for messages about missing files).
    std::string Describe(const std::string& path, const std::vector<std::string>& extensions) const;

    const std::vector<std::filesystem::path>& Roots() const { return roots_; }
    void SetRoots(std::vector<std::filesystem::path> roots) { roots_ = std::move(roots); }
    void AddRoot(std::filesystem::path root) { roots_.insert(roots_.begin(), std::move(root)); }
    // Back to the built-in roots.
    void ResetRoots();

private:
    Resources();
    std::vector<std::filesystem::path> roots_;
};

}  // namespace twinsight
