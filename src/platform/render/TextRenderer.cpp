/*
 * Turns a text into a texture that is kept between frames and painted again when its content, look
 * or pixel size changes. Render finds the entry of a text and calls Build on a mismatch; Layout
 * and AddRun then cut the text into pieces and lines, and Paint draws the pieces into a scratch
 * surface whose used part is copied to the entry's texture. The piece, line, scratch and coverage
 * buffers are shared by all texts, so one build must finish before the next begins. EndFrame
 * advances the frame count by which unused entries are dropped.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/RichText.h"
#include "platform/engine/Text.h"

namespace twinsight {

namespace {
// The next code point of UTF-8 text at `i` (moved past it); a broken byte
// reads as U+FFFD.
std::uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&s](size_t at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char c = byte(i);
    // The lead byte tells how many bytes follow; -1 marks one that cannot start a character, such
    // as a stray continuation byte.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // A sequence cut off by the end of the text counts as broken too; only its lead byte is
    // passed, so the loop of the caller still moves on.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // The shift leaves the payload bits of the lead byte: for E2 82 AC, extra is 2, the mask 0x0F
    // gives 2, and the loop builds 0x82 and then 0x20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so that it is read next as a start of its
            // own.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Lays a coverage mask (w × h, one byte a pixel), tinted `c`, over the ARGB
// surface with its top left at (x, y); the mask lies inside the surface.
void BlendCoverage(const std::vector<Uint8>& cover, int w, int h, SDL_Surface* dst, int x, int y,
                   const Color& c) {
    const int r = c.R8(), g = c.G8(), b = c.B8(), alpha = c.A8();
    for (int my = 0; my < h; ++my) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + my) * dst->pitch) + x;
        for (int mx = 0; mx < w; ++mx) {
            const int covered = cover[static_cast<size_t>(my) * w + mx];
            if (covered == 0) continue;
            // Half coverage over an opaque pixel: covered 128 and alpha 255 give a = 128, keep =
            // 127 and out = 255, so the pixel stays opaque.
            const int a = covered * alpha / 255;
            const Uint32 d = row[mx];
            const int da = static_cast<int>(d >> 24);
            // "Over" for straight (not premultiplied) colours.
            const int keep = da * (255 - a) / 255;
            const int out = a + keep;
            // Small alphas can round down to 0, and mix divides by out.
            if (out == 0) continue;
            const auto mix = [&](int s, int shift) {
                return (s * a + static_cast<int>((d >> shift) & 0xFF) * keep) / out;
            };
            row[mx] = (static_cast<Uint32>(out) << 24) | (static_cast<Uint32>(mix(r, 16)) << 16) |
                      (static_cast<Uint32>(mix(g, 8)) << 8) | static_cast<Uint32>(mix(b, 0));
        }
    }
}
}  // namespace

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
TextRenderer::~TextRenderer() {
    for (auto& [t, e] : cache_)
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
    if (scratch_) SDL_FreeSurface(scratch_);
}

// Sizes are rounded to whole pixels before the comparison, so a tiny change of scale that rounds
// to the same size keeps the texture. The texture handed out still belongs to the cache: a later
// Render of the same text or EndFrame may destroy it.
TextRenderer::Block TextRenderer::Render(const Text& text, float pixelsPerUnit, int boxWidth) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)));
    const int outline =
        text.outline > 0 ? std::max(1, static_cast<int>(std::lround(text.outline * pixelsPerUnit)))
                         : 0;
    Entry& e = cache_[&text];
    e.lastUsed = frame_;
    // Compared field by field: a new Text may reuse the address of a gone one.
    const bool same = e.block.texture && e.revision == text.Revision() &&
                      e.text == text.GetText() && e.font == text.font && e.pixelSize == pixelSize &&
                      e.boxWidth == boxWidth && e.color == text.color &&
                      e.align == static_cast<int>(text.align) && e.wrap == text.wrap &&
                      e.rich == text.richText && e.outline == outline;
    if (same) return e.block;
    // Assigned into the strings' own room: no allocation once they are long enough.
    e.revision = text.Revision();
    e.text = text.GetText();
    e.font = text.font;
    e.pixelSize = pixelSize;
    e.boxWidth = boxWidth;
    e.color = text.color;
    e.align = static_cast<int>(text.align);
    e.wrap = text.wrap;
    e.rich = text.richText;
    e.outline = outline;
    if (!Build(text, e)) e.block.width = e.block.height = 0;
    return e.block.width > 0 ? e.block : Block{};
}

// Adds up kerning and advances just as Paint moves its pen, so the widths used for wrapping and
// alignment match what is painted.
int TextRenderer::Measure(TTF_Font* font, std::string_view word) {
    int width = 0;
    std::uint32_t previous = 0;
    for (size_t i = 0; i < word.size();) {
        const std::uint32_t cp = NextCodePoint(word, i);
        width += GlyphCache::Kerning(font, previous, cp) + glyphs_.Get(font, cp).advance;
        previous = cp;
    }
    return width;
}

void TextRenderer::Paint(TTF_Font* font, std::string_view word, int x, int y, const Color& color) {
    // The glyphs of a word touch and overlap (script faces, outlines): their
    // coverage is joined first, keeping the larger, and laid over the
    // picture once, so an overlap is not painted twice.
    int left = scratch_->w, right = 0, height = 0;
    // The first pass only finds the box the glyphs cover, cut to the scratch surface; the second
    // joins their coverage inside it. Where two glyphs cover a pixel with 200 and 120, it ends up
    // with 200.
    for (int pass = 0; pass < 2; ++pass) {
        int pen = x;
        std::uint32_t previous = 0;
        for (size_t i = 0; i < word.size();) {
            const std::uint32_t cp = NextCodePoint(word, i);
            pen += GlyphCache::Kerning(font, previous, cp);
            const GlyphCache::Glyph& g = glyphs_.Get(font, cp);
            previous = cp;
            const int gx = pen + g.offsetX;
            pen += g.advance;
            if (!g.picture) continue;
            if (pass == 0) {
                left = std::min(left, std::max(gx, 0));
                right = std::max(right, std::min(gx + g.picture->w, scratch_->w));
                height = std::max(height, g.picture->h);
                continue;
            }
            const int w = right - left;
            for (int py = 0; py < g.picture->h && py < height; ++py) {
                const auto* src = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(g.picture->pixels) + py * g.picture->pitch);
                Uint8* cover = coverage_.data() + static_cast<size_t>(py) * w;
                // Starts at the first glyph column inside the box: a glyph at gx = -3 with left =
                // 0 begins at column 3, which keeps the index into cover from going negative.
                for (int px = std::max(0, left - gx); px < g.picture->w && gx + px < right; ++px) {
                    const Uint8 a = static_cast<Uint8>(src[px] >> 24);
                    Uint8& c = cover[gx + px - left];
                    if (a > c) c = a;
                }
            }
        }
        if (pass == 0) {
            // BlendCoverage does no clipping of its own, so the box must lie inside the surface
            // here; a word starting above the top is not drawn at all.
            height = std::min(height, scratch_->h - y);
            if (right <= left || height <= 0 || y < 0) return;
            const size_t size = static_cast<size_t>(right - left) * height;
            // Room to spare, so that a slightly longer word later needs no more.
            if (coverage_.capacity() < size) coverage_.reserve(std::max<size_t>(size * 2, 1 << 14));
            coverage_.assign(size, 0);
        }
    }
    BlendCoverage(coverage_, right - left, height, scratch_, left, y, color);
}

void TextRenderer::AddRun(const Text& text, std::string_view run, TTF_Font* font,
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
            // Gives an empty line the height of the current font, so blank lines keep their room.
            lines_.back().height = std::max(lines_.back().height, skip);
            lines_.push_back({pieces_.size(), 0, 0, 0});
            continue;
        }
        const int w = Measure(font, token);
        // A line with nothing on it never wraps, so a word wider than the box gets a line to
        // itself and sticks out. With a box of 100, a line of 80 and a word of 30, the word moves
        // down.
        if (text.wrap && boxWidth > 0 && lines_.back().width > 0 &&
            lines_.back().width + w > boxWidth && token != " ") {
            // Spaces at the end of a wrapped line take no room.
            Line& line = lines_.back();
            // Has to come before the new line is added, because that line takes its first index
            // from the size of pieces_.
            while (line.count > 0 && pieces_.back().text == " ") {
                line.width -= pieces_.back().width;
                pieces_.pop_back();
                --line.count;
            }
            lines_.push_back({pieces_.size(), 0, 0, 0});
        }
        Line& target = lines_.back();
        // Spaces at the start of a later line are dropped; on the first line they count as
        // indentation.
        if (token == " " && target.count == 0 && lines_.size() > 1) continue;
        pieces_.push_back({token, font, outlineFont, color, w});
        ++target.count;
        target.width += w;
        target.height = std::max(target.height, skip);
    }
}

void TextRenderer::Layout(const Text& text, const std::string& source, int pixelSize, int boxWidth,
                          int outline) {
    pieces_.clear();
    lines_.clear();
    // AddRun reads lines_.back() at once, so there must be a line from the start.
    lines_.push_back({});
    // Pixels per font size unit, for runs with a size of their own: a font size of 20 drawn at 30
    // pixels gives 1.5, so a run of size 10 becomes 15 pixels.
    const float unit = static_cast<float>(pixelSize) / std::max(1.0f, text.fontSize);
    RichText::Reader reader(source);
    std::string_view run = source;
    RichText::Run style;
    // Plain texts are one run of the text's own style.
    bool more = text.richText ? reader.Next(run, style) : !source.empty();
    while (more) {
        const int size = style.size > 0
                             ? std::max(1, static_cast<int>(std::lround(style.size * unit)))
                             : pixelSize;
        if (TTF_Font* font = fonts_.Get(text.font, size, style.bold, 0)) {
            TTF_Font* outlineFont =
                outline > 0 ? fonts_.Get(text.font, size, style.bold, outline) : nullptr;
            // A run's own colour replaces only red, green and blue; the alpha stays that of the
            // text, so a faded text fades as a whole.
            const Color color =
                style.color ? Color{style.color->r, style.color->g, style.color->b, text.color.a}
                            : text.color;
            AddRun(text, run, font, outlineFont, color, boxWidth);
        }
        more = text.richText && reader.Next(run, style);
    }
}

bool TextRenderer::Build(const Text& text, Entry& e) {
    if (e.text.empty()) return false;
    Layout(text, e.text, e.pixelSize, e.boxWidth, e.outline);
    const int outline = e.outline;
    int width = 0, height = 0;
    for (const Line& l : lines_) {
        width = std::max(width, l.width);
        height += l.height;
    }
    // The outline sticks out on both sides, hence twice. What goes beyond the 8192 limit is cut
    // off by the clipping in Paint.
    width = std::min(width + 2 * outline, 8192);
    height = std::min(height + 2 * outline, 8192);
    if (width <= 0 || height <= 0) return false;
    // One scratch surface for every text, grown when a text needs more.
    if (!scratch_ || scratch_->w < width || scratch_->h < height) {
        // Takes the larger of old and new on each side, so a wide text followed by a tall one does
        // not make the surface shrink and grow in turns.
        const int w = std::max(width, scratch_ ? scratch_->w : 0);
        const int h = std::max(height, scratch_ ? scratch_->h : 0);
        if (scratch_) SDL_FreeSurface(scratch_);
        scratch_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!scratch_) return false;
    }
    const SDL_Rect area{0, 0, width, height};
    SDL_FillRect(scratch_, &area, 0);
    int y = outline;
    for (const Line& l : lines_) {
        int x = outline;
        // The width already holds both outlines: with an outline of 2, a width of 104 and a line
        // of 60, centred text starts at 22 and right-aligned text at 42.
        if (text.align == Text::Align::Center) x = (width - l.width) / 2;
        if (text.align == Text::Align::Right) x = width - outline - l.width;
        for (size_t i = l.first; i < l.first + l.count; ++i) {
            const Piece& p = pieces_[i];
            if (p.text != " ") {
                const int baseline = l.height - TTF_FontLineSkip(p.font);
                // The outline goes first so that the fill lies on top of it, and starts up and to
                // the left by its own thickness.
                if (p.outlineFont)
                    Paint(p.outlineFont, p.text, x - outline, y + baseline - outline,
                          text.outlineColor);
                Paint(p.font, p.text, x, y + baseline, p.color);
            }
            x += p.width;
        }
        y += l.height;
    }
    // Painted again into the text's own texture while it fits.
    if (!e.block.texture || e.textureW < width || e.textureH < height) {
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
        // Some room to grow, so a counter that gains a digit keeps its texture.
        e.textureW = width + width / 4 + 8;
        e.textureH = height + 4;
        e.block.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, e.textureW, e.textureH);
        if (!e.block.texture) return false;
        SDL_SetTextureBlendMode(e.block.texture, SDL_BLENDMODE_BLEND);
    }
    // Only the used area is copied; the rest of a larger texture may hold older pixels, so drawing
    // must keep to the block's width and height.
    SDL_UpdateTexture(e.block.texture, &area, scratch_->pixels, scratch_->pitch);
    e.block.width = width;
    e.block.height = height;
    return true;
}

void TextRenderer::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // Checked once in 60 frames, so an entry goes 121 to 180 frames after its last use. The
        // key is never followed here, so its Text may already be gone.
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace twinsight
