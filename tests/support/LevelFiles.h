#pragma once

#include <string>

namespace twinsight::testing {

// The smallest files a level archive may hold: a picture that decodes (a
// 2 × 2 PNG; the decoder goes by the content, so tests name it ".jpg") and a
// level data file with one difference in bounds.
inline std::string TinyPicture() {
    static const char bytes[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00"
        "\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78"
        "\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x60\xf2\x3f\x00\x1b\xf2\x03\xfd\xf3\xe7\x4b\xb1\x00"
        "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    return std::string(bytes, sizeof bytes - 1);
}

inline std::string OneZoneLevel() {
    return R"({"id": 0, "differences": [{"id": 0, "type": 1, "difficulty": 0, "rotation": 0.25,)"
           R"( "position": {"x": 0.5, "y": 0.5}, "size": {"width": 0.1, "height": 0.2}}]})";
}

}  // namespace twinsight::testing
