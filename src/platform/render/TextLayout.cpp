/*
 * Breaks a text into words, single spaces and newlines, measures them glyph by glyph and gives
 * each a pixel position inside a block whose y grows downward. Lay empties the shared lists of
 * pieces and lines, passes each run of one style to AddRun, and calls Place once all runs are in,
 * since alignment needs the widest line and a line's foot needs its tallest run. Each line refers
 * to its pieces by first index and count, so pieces must stay in reading order. The size, outline
 * and corner helpers leave that state alone.
 */
#include "platform/render/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/RichText.h"
#include "platform/engine/Text.h"

namespace twinsight {

int TextLayout::PixelSize(const Text& text, float pixelsPerUnit) {
    return std::max(1, static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)));
}

// Zero means no outline; a positive one is never rounded away, so 0.2 pixels still gives 1.
int TextLayout::OutlinePixels(const Text& text, float pixelsPerUnit) {
    return text.outline > 0
               ? std::max(1, static_cast<int>(std::lround(text.outline * pixelsPerUnit)))
               : 0;
}

// Here y grows upward, so the top is the larger y: with lo.y 0, hi.y 100 and a height of 20,
// Middle gives 60 and the block spans 60 down to 40.
Vec2 TextLayout::BlockTopLeft(const Text& text, Vec2 lo, Vec2 hi, Vec2 size) {
    float x = lo.x;
    if (text.align == Text::Align::Center) x = (lo.x + hi.x - size.x) / 2;
    if (text.align == Text::Align::Right) x = hi.x - size.x;
    float y = hi.y;
    if (text.valign == Text::VAlign::Middle) y = (lo.y + hi.y + size.y) / 2;
    if (text.valign == Text::VAlign::Bottom) y = lo.y + size.y;
    return {x, y};
}

// Needs i inside s, and always moves it forward, so callers' loops end even on malformed UTF-8,
// which yields 0xFFFD. For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
std::uint32_t TextLayout::NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&s](size_t at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char c = byte(i);
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // A stray or unknown lead byte, or a sequence cut off by the end of s, uses up one byte only.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops on the offending byte, not past it, as it may start the next character.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

void TextLayout::Box::Add(const Box& other) {
    if (other.Empty()) return;
    // The first real box is copied, so the edges of an empty one never stretch the union.
    if (Empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

// Returns the sum of advances and kerning, while `ink` gets the painted extent, which may stick
// out on either side. Kerning starts afresh with each word.
int TextLayout::Measure(TTF_Font* font, std::string_view word, Box& ink) {
    int pen = 0;
    ink = Box{};
    std::uint32_t previous = 0;
    for (size_t i = 0; i < word.size();) {
        const std::uint32_t cp = NextCodePoint(word, i);
        pen += GlyphCache::Kerning(font, previous, cp);
        const GlyphCache::Glyph& g = glyphs_.Get(font, cp);
        previous = cp;
        const int at = pen + g.offsetX;
        ink.Add({at + g.inkLeft, g.inkTop, at + g.inkRight, g.inkBottom});
        pen += g.advance;
    }
    return pen;
}

void TextLayout::AddRun(const Text& text, std::string_view run, TTF_Font* font,
                        TTF_Font* outlineFont, const Color& color, int boxWidth) {
    const int skip = TTF_FontLineSkip(font);
    size_t i = 0;
    while (i < run.size()) {
        // The next word, or one space or newline on its own.
        size_t end = i + 1;
        if (run[i] != ' ' && run[i] != '\n')
            while (end < run.size() && run[end] != ' ' && run[end] != '\n') ++end;
        const std::string_view token = run.substr(i, end - i);
        i = end;
        if (token == "\n") {
            // Gives a blank line the height of the run's font. The line opened next starts at
            // height 0, so a newline ending the text adds no room.
            lines_.back().height = std::max(lines_.back().height, skip);
            lines_.push_back({pieces_.size(), 0, 0, 0});
            continue;
        }
        Piece piece{token, font, outlineFont, color};
        piece.width = Measure(font, token, piece.ink);
        const int w = piece.width;
        // A word wider than the box stays whole on its own line, as an empty line never wraps.
        // With a box of 100, a line of 80, a space of 5 and a word of 30, 115 is too wide: the
        // space is dropped and the word starts a new line.
        if (text.wrap && boxWidth > 0 && lines_.back().width > 0 &&
            lines_.back().width + w > boxWidth && token != " ") {
            // Spaces at the end of a wrapped line take no room.
            Line& line = lines_.back();
            while (line.count > 0 && pieces_.back().text == " ") {
                line.width -= pieces_.back().width;
                pieces_.pop_back();
                --line.count;
            }
            lines_.push_back({pieces_.size(), 0, 0, 0});
        }
        Line& target = lines_.back();
        // Leading spaces survive on the first line only.
        if (token == " " && target.count == 0 && lines_.size() > 1) continue;
        pieces_.push_back(piece);
        ++target.count;
        target.width += w;
        target.height = std::max(target.height, skip);
    }
}

void TextLayout::Place(const Text& text, int outline) {
    int width = 0, height = 0;
    for (const Line& l : lines_) {
        width = std::max(width, l.width);
        height += l.height;
    }
    width_ = width + 2 * outline;
    height_ = height + 2 * outline;
    ink_ = Box{};
    int y = outline;
    for (const Line& l : lines_) {
        int x = outline;
        if (text.align == Text::Align::Center) x = (width_ - l.width) / 2;
        if (text.align == Text::Align::Right) x = width_ - outline - l.width;
        for (size_t i = l.first; i < l.first + l.count; ++i) {
            Piece& p = pieces_[i];
            p.x = x;
            // Smaller runs stand on the line's foot.
            p.y = y + l.height - TTF_FontLineSkip(p.font);
            x += p.width;
            if (p.ink.Empty()) continue;
            // An outline reaches `outline` pixels round the glyph.
            ink_.Add({p.x + p.ink.left - outline, p.y + p.ink.top - outline,
                      p.x + p.ink.right + outline, p.y + p.ink.bottom + outline});
        }
        y += l.height;
    }
    // Ink that reaches past the advances (a slanted last digit, a swash
    // below the line) widens the block, so that aligning the block inside
    // a rectangle keeps all of it inside.
    if (ink_.Empty()) return;
    // With a width of 100 and ink from -3 to 102, everything moves right by 3, the ink ends at 105
    // and the width becomes 105.
    const int dx = std::max(0, -ink_.left), dy = std::max(0, -ink_.top);
    for (Piece& p : pieces_) {
        p.x += dx;
        p.y += dy;
    }
    ink_ = {ink_.left + dx, ink_.top + dy, ink_.right + dx, ink_.bottom + dy};
    width_ = std::max(width_ + dx, ink_.right);
    height_ = std::max(height_ + dy, ink_.bottom);
}

bool TextLayout::Lay(const Text& text, int pixelSize, int boxWidth, int outline) {
    pieces_.clear();
    lines_.clear();
    // AddRun works on the last line, so one must exist before the first run.
    lines_.push_back({});
    width_ = height_ = 0;
    ink_ = Box{};
    const std::string& source = text.GetText();
    if (source.empty()) return false;
    // Scales run sizes like the text's own: font size 20 drawn at 30 pixels gives 1.5, so a run of
    // size 10 gets 15 pixels.
    const float unit = static_cast<float>(pixelSize) / std::max(1.0f, text.fontSize);
    RichText::Reader reader(source);
    std::string_view run = source;
    RichText::Run style;
    // Plain texts are one run of the text's own style.
    bool more = text.richText ? reader.Next(run, style) : true;
    while (more) {
        const int size = style.size > 0
                             ? std::max(1, static_cast<int>(std::lround(style.size * unit)))
                             : pixelSize;
        // A run whose font cannot be had is left out, and the others are still laid.
        if (TTF_Font* font = fonts_.Get(text.font, size, style.bold, 0)) {
            TTF_Font* outlineFont =
                outline > 0 ? fonts_.Get(text.font, size, style.bold, outline) : nullptr;
            // A run's own colour keeps the text's alpha, so fading the text fades its coloured
            // runs too.
            const Color color =
                style.color ? Color{style.color->r, style.color->g, style.color->b, text.color.a}
                            : text.color;
            AddRun(text, run, font, outlineFont, color, boxWidth);
        }
        more = text.richText && reader.Next(run, style);
    }
    Place(text, outline);
    return width_ > 0 && height_ > 0;
}

}  // namespace twinsight
