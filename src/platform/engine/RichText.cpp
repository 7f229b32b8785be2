/*
 * Splits marked-up text into styled stretches. The reader keeps a stack of open tags: Next applies
 * the tags at its position, works out the style from the stack, then looks ahead for the next tag
 * that counts without changing the stack. Parse copies the stretches into runs and joins equal
 * neighbours, and Strip puts the text of those runs back together.
 */
#include "platform/engine/RichText.h"

#include <charconv>

namespace twinsight {

namespace {
std::optional<Color> NamedColor(std::string_view name) {
    if (name == "red") return Color::Rgb(0xFF0000);
    if (name == "green") return Color::Rgb(0x00FF00);
    if (name == "blue") return Color::Rgb(0x0000FF);
    if (name == "white") return Color::Rgb(0xFFFFFF);
    if (name == "black") return Color::Rgb(0x000000);
    if (name == "yellow") return Color::Rgb(0xFFFF00);
    if (name == "orange") return Color::Rgb(0xFFA500);
    return Color::FromHex(name.size() > 0 && name[0] == '#' ? name : std::string_view{});
}

}  // namespace

bool RichText::Reader::Apply(size_t i, size_t& end, bool commit) {
    const size_t close = s_.find('>', i);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = s_.substr(i + 1, close - i - 1);
    end = close + 1;
    if (tag == "/b" || tag == "/color" || tag == "/size") {
        const Kind k = tag == "/b" ? Kind::Bold : (tag == "/color" ? Kind::Color : Kind::Size);
        // Only the innermost open tag can be closed: with bold and then size open, a closing bold
        // tag is refused and stays in the text.
        if (depth_ == 0 || stack_[depth_ - 1].kind != k) return false;
        if (commit) --depth_;
        return true;
    }
    if (depth_ == kMaxDepth) return false;
    Open open{Kind::Bold, std::nullopt, 0};
    if (tag == "b") {
        // bold as it is
    } else if (tag.rfind("color=", 0) == 0) {
        std::string_view value = tag.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        open = {Kind::Color, NamedColor(value), 0};
        if (!open.color) return false;
    } else if (tag.rfind("size=", 0) == 0) {
        const std::string_view value = tag.substr(5);
        int n = 0;
        const auto [at, status] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be a number from 1 to 999: 12px stops at the p and is refused, and
        // so are 0 and 1000.
        if (value.empty() || status != std::errc() || at != value.data() + value.size() || n <= 0 ||
            n >= 1000)
            return false;
        open = {Kind::Size, std::nullopt, n};
    } else {
        return false;
    }
    if (commit) stack_[depth_++] = open;
    return true;
}

bool RichText::Reader::Next(std::string_view& text, Run& style) {
    size_t end = 0;
    // Tags that take effect before the next stretch.
    while (pos_ < s_.size() && s_[pos_] == '<' && Apply(pos_, end, true)) pos_ = end;
    if (pos_ >= s_.size()) return false;
    style = Run{};
    // Goes from the outermost tag inwards, so an inner colour or size replaces the outer one: size
    // 20 inside size 40 gives 20.
    for (int d = 0; d < depth_; ++d) {
        if (stack_[d].kind == Kind::Color) style.color = stack_[d].color;
        if (stack_[d].kind == Kind::Bold) style.bold = true;
        if (stack_[d].kind == Kind::Size) style.size = stack_[d].size;
    }
    // The stretch runs to the next tag that takes effect; others are text.
    size_t i = pos_ + 1;
    while (i < s_.size() && !(s_[i] == '<' && Apply(i, end, false))) ++i;
    // The scan started one past pos_, because whatever stands at pos_ is already known to be text.
    // A stretch therefore has at least one character, and each successful call moves forward.
    text = s_.substr(pos_, i - pos_);
    pos_ = i;
    return true;
}

std::vector<RichText::Run> RichText::Parse(std::string_view s) {
    std::vector<Run> runs;
    Reader reader(s);
    std::string_view text;
    Run style;
    while (reader.Next(text, style)) {
        // Tags around nothing leave two stretches of one style: x and y with an empty bold pair
        // between them become the single run xy.
        if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold &&
            runs.back().size == style.size) {
            runs.back().text += text;
        } else {
            style.text = std::string(text);
            runs.push_back(std::move(style));
        }
    }
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const auto& r : Parse(markup)) out += r.text;
    return out;
}

}  // namespace twinsight
