#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"
#include "platform/render/FontCache.h"
#include "platform/render/GlyphCache.h"

namespace twinsight {

class Text;

// Where the glyphs of a Text go: its rich-text runs broken into words,
// wrapped inside a box width, aligned line by line, and the box their ink
// covers, which may reach past the advance widths (a script face's swash, a
// slanted digit, an outline). The renderer paints from this and the
// text-fit check measures with it, so what is checked is what is drawn.
// Positions are pixels from the top left of the laid-out block: the widest
// line's advance by the lines' heights, outline margins included, grown to
// hold all the ink.
class TextLayout {
  public:
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool Empty() const { return right <= left || bottom <= top; }
        // Grows to hold `other` too (an empty one adds nothing).
        void Add(const Box& other);
    };
    // A word, a space or a newline of one style, placed.
    struct Piece {
        std::string_view text;
        TTF_Font* font = nullptr;
        TTF_Font* outlineFont = nullptr;
        Color color;
        int width = 0;  // advance
        int x = 0;      // the pen where the word starts
        int y = 0;      // the top of its font's cell
        Box ink;        // its ink, from (x, y)
    };

    // The font size in pixels at `pixelsPerUnit`, and the outline's.
    static int PixelSize(const Text& text, float pixelsPerUnit);
    static int OutlinePixels(const Text& text, float pixelsPerUnit);
    // The top left, in the view's local units (y up), of a block `size`
    // local units large set inside the rectangle [lo, hi] by the text's
    // alignment.
    static Vec2 BlockTopLeft(const Text& text, Vec2 lo, Vec2 hi, Vec2 size);
    // The next code point of UTF-8 text at `i` (moved past it); a broken
    // byte reads as U+FFFD.
    static std::uint32_t NextCodePoint(std::string_view s, size_t& i);

    // Lays out the text's string at `pixelSize` inside `boxWidth` pixels
    // (wrapping when the text wraps); false when nothing shows (an empty
    // text, no font).
    bool Lay(const Text& text, int pixelSize, int boxWidth, int outline);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The ink of every glyph (outlines included), inside the block.
    const Box& Ink() const { return ink_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }
    GlyphCache& Glyphs() { return glyphs_; }

  private:
    struct Line {
        size_t first = 0, count = 0;
        int width = 0, height = 0;
    };
    void AddRun(const Text& text, std::string_view run, TTF_Font* font, TTF_Font* outlineFont,
                const Color& color, int boxWidth);
    // The advance of `word`, with its ink from the pen start and the cell top.
    int Measure(TTF_Font* font, std::string_view word, Box& ink);
    // Sets each piece's place and the block's size and ink.
    void Place(const Text& text, int outline);

    FontCache fonts_;
    GlyphCache glyphs_;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
    int width_ = 0, height_ = 0;
    Box ink_;
};

}  // namespace twinsight
