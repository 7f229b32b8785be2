#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"

namespace twinsight {

// The rich-text subset of texts: <color=#RRGGBB>…</color> (also
// #RRGGBBAA and a few names: red, green, blue, white, black, yellow,
// orange), <b>…</b> and <size=N>…</size>, nested. A tag that is not one of
// these, or a closing tag without its opening one, stays in the text as it
// is written.
struct RichText {
    struct Run {
        std::string text;
        std::optional<Color> color;  // none: the text's own colour
        bool bold = false;
        int size = 0;  // 0: the text's own size
        bool operator==(const Run&) const = default;
    };
    static std::vector<Run> Parse(std::string_view markup);
    // The text without tags.
    static std::string Strip(std::string_view markup);
};

}  // namespace twinsight
