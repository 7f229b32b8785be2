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

    // Walks the markup without allocating: each call to Next gives the next
    // stretch of text between two tags that take effect, with its style
    // (Parse joins neighbouring stretches of one style). Tags nested deeper
    // than kMaxDepth stay in the text.
    class Reader {
      public:
        static constexpr int kMaxDepth = 32;
        explicit Reader(std::string_view markup) : s_(markup) {}
        // False at the end. `text` points into the markup.
        bool Next(std::string_view& text, Run& style);

      private:
        enum class Kind { Color, Bold, Size };
        struct Open {
            Kind kind;
            std::optional<Color> color;
            int size;
        };
        // Whether the tag at `i` (a '<') takes effect, with `end` past its
        // '>'; with `commit` it is applied.
        bool Apply(size_t i, size_t& end, bool commit);
        std::string_view s_;
        size_t pos_ = 0;
        Open stack_[kMaxDepth];
        int depth_ = 0;
    };
};

}  // namespace twinsight
