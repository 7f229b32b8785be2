/*
 * Renders a character of a font the first time it is asked for and serves later requests from a
 * map. The map entries own their pictures, so entries are dropped through Clear, which frees the
 * pictures first.
 */
#include "platform/render/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace twinsight {

namespace {
// The smallest rectangle of the glyph's picture holding all its coverage.
void FindInk(GlyphCache::Glyph& g) {
    const SDL_Surface* p = g.picture;
    // The box starts inside out, so a blank picture leaves the ink fields empty. Right and bottom
    // are exclusive: covered columns 3 to 7 give 3 and 8.
    int left = p->w, top = p->h, right = 0, bottom = 0;
    for (int y = 0; y < p->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p->pixels) + y * p->pitch);
        for (int x = 0; x < p->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right <= left) return;
    g.inkLeft = left;
    g.inkTop = top;
    g.inkRight = right;
    g.inkBottom = bottom;
}
}  // namespace

GlyphCache::~GlyphCache() {
    Clear();
}

void GlyphCache::Clear() {
    for (auto& [key, g] : glyphs_)
        if (g.picture) SDL_FreeSurface(g.picture);
    glyphs_.clear();
}

const GlyphCache::Glyph& GlyphCache::Get(TTF_Font* font, std::uint32_t codepoint) {
    const Key key{font, codepoint};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // This frees every picture, so a glyph reference from an earlier Get must not be used after
    // another Get.
    if (glyphs_.size() >= kLimit) Clear();
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &g.advance) != 0)
        g.advance = 0;
    // A one-glyph text starts at the glyph's left edge when that lies left
    // of the pen.
    g.offsetX = std::min(0, minx);
    if (SDL_Surface* s =
            TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255})) {
        // FindInk reads 32-bit pixels with alpha in the top byte, which this format provides.
        g.picture = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
    }
    if (g.picture) FindInk(g);
    // Failed and blank glyphs are stored too, so they are not rendered again on each request.
    return glyphs_.emplace(key, g).first->second;
}

int GlyphCache::Kerning(TTF_Font* font, std::uint32_t previous, std::uint32_t codepoint) {
    return previous ? TTF_GetFontKerningSizeGlyphs32(font, previous, codepoint) : 0;
}

}  // namespace twinsight
