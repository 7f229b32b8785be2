#include "platform/engine/Resources.h"

#include <system_error>

namespace twinsight {

Resources& Resources::Main() {
    static Resources instance;
    return instance;
}

Resources::Resources() { ResetRoots(); }

void Resources::ResetRoots() {
    roots_.clear();
    roots_.emplace_back(TS_RESOURCES_DIR);
    roots_.emplace_back(std::filesystem::path(TS_CONTENT_DIR) / "resources");
}

std::optional<std::filesystem::path> Resources::Find(const std::string& path,
                                                      const std::vector<std::string>& extensions) const {
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    for (const auto& root : roots_)
        for (const auto& ext : extensions) {
            std::filesystem::path candidate = root / (path + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    return std::nullopt;
}

std::string Resources::Describe(const std::string& path, const std::vector<std::string>& extensions) const {
    std::string out;
    for (const auto& root : roots_)
        for (const auto& ext : extensions) {
            if (!out.empty()) out += ", ";
            out += (root / (path + ext)).string();
        }
    return out;
}

}  // namespace twinsight
