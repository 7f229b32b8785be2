/*
 * Splits, joins and percent-encodes slash-separated paths without any state. Split drops empty
 * segments, so joining its result gives a normalised path: "/a//b/" becomes "a/b".
 */
#include "platform/services/CloudPath.h"

namespace twinsight {

std::vector<std::string> CloudPath::Split(const std::string& path) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= path.size()) {
        // The last segment ends at the text's end; slash + 1 then passes the size and stops the
        // loop.
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        if (slash > pos) out.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return out;
}

std::string CloudPath::Join(const std::vector<std::string>& segments) {
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

std::string CloudPath::Encode(const std::string& text, bool keepSlashes) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up index the hex table correctly. Without keepSlashes
    // "a.b" becomes "a%2Eb".
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '~' || (keepSlashes && (c == '/' || c == '.'));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace twinsight
