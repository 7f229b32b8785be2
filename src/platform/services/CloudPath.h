#pragma once

#include <string>
#include <vector>

namespace twinsight {

// Path text as the game's cloud clients and the cloud server both read and
// write it: splitting at "/" (leading, trailing and doubled slashes mean
// nothing), joining, and escaping for URLs. Kept in one place so a path the
// client sends is the path the server sees.
class CloudPath {
  public:
    // The non-empty segments of `path`, in order.
    static std::vector<std::string> Split(const std::string& path);
    // Segments joined by "/".
    static std::string Join(const std::vector<std::string>& segments);
    // Percent-encodes every byte but letters, digits, "-", "_", "~" (and "."
    // and "/" when `keepSlashes`, for storage paths).
    static std::string Encode(const std::string& text, bool keepSlashes);
};

}  // namespace twinsight
