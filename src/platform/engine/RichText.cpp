#include "platform/engine/RichText.h"

#include <cstdlib>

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

enum class Kind { Color, Bold, Size };
struct Open {
    Kind kind;
    std::optional<Color> color;
    int size;
};
}  // namespace

std::vector<RichText::Run> RichText::Parse(std::string_view s) {
    std::vector<Run> runs;
    std::vector<Open> stack;
    std::string current;
    auto style = [&stack]() {
        Run r;
        for (const auto& o : stack) {
            if (o.kind == Kind::Color) r.color = o.color;
            if (o.kind == Kind::Bold) r.bold = true;
            if (o.kind == Kind::Size) r.size = o.size;
        }
        return r;
    };
    auto flush = [&]() {
        if (current.empty()) return;
        Run r = style();
        r.text = std::move(current);
        current.clear();
        if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
            runs.back().size == r.size)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                bool handled = false;
                if (tag == "b") {
                    flush();
                    stack.push_back({Kind::Bold, std::nullopt, 0});
                    handled = true;
                } else if (tag.rfind("color=", 0) == 0) {
                    std::string_view value = tag.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    if (auto c = NamedColor(value)) {
                        flush();
                        stack.push_back({Kind::Color, c, 0});
                        handled = true;
                    }
                } else if (tag.rfind("size=", 0) == 0) {
                    const std::string value(tag.substr(5));
                    char* end = nullptr;
                    const long n = std::strtol(value.c_str(), &end, 10);
                    if (!value.empty() && end && *end == '\0' && n > 0 && n < 1000) {
                        flush();
                        stack.push_back({Kind::Size, std::nullopt, static_cast<int>(n)});
                        handled = true;
                    }
                } else if (tag == "/b" || tag == "/color" || tag == "/size") {
                    const Kind k =
                        tag == "/b" ? Kind::Bold : (tag == "/color" ? Kind::Color : Kind::Size);
                    if (!stack.empty() && stack.back().kind == k) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += s[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const auto& r : Parse(markup)) out += r.text;
    return out;
}

}  // namespace twinsight
