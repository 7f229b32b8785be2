#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/RichText.h"
#include "platform/engine/Text.h"

namespace twinsight {

namespace {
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

TextRenderer::Block TextRenderer::Render(const Text& text, float pixelsPerUnit, int boxWidth) {
    const int pixelSize = TextLayout::PixelSize(text, pixelsPerUnit);
    const int outline = TextLayout::OutlinePixels(text, pixelsPerUnit);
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

void TextRenderer::Paint(TTF_Font* font, std::string_view word, int x, int y, const Color& color) {
    // The glyphs of a word touch and overlap (script faces, outlines): their
    // coverage is joined first, keeping the larger, and laid over the
    // picture once, so an overlap is not painted twice.
    int left = scratch_->w, right = 0, height = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int pen = x;
        std::uint32_t previous = 0;
        for (size_t i = 0; i < word.size();) {
            const std::uint32_t cp = TextLayout::NextCodePoint(word, i);
            pen += GlyphCache::Kerning(font, previous, cp);
            const GlyphCache::Glyph& g = layout_.Glyphs().Get(font, cp);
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
                for (int px = std::max(0, left - gx); px < g.picture->w && gx + px < right; ++px) {
                    const Uint8 a = static_cast<Uint8>(src[px] >> 24);
                    Uint8& c = cover[gx + px - left];
                    if (a > c) c = a;
                }
            }
        }
        if (pass == 0) {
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

bool TextRenderer::Build(const Text& text, Entry& e) {
    if (!layout_.Lay(text, e.pixelSize, e.boxWidth, e.outline)) return false;
    const int width = std::min(layout_.Width(), 8192);
    const int height = std::min(layout_.Height(), 8192);
    if (width <= 0 || height <= 0) return false;
    // The text's own texture, kept while the text fits, with some room to
    // grow, so a counter that gains a digit keeps its texture.
    if (!e.block.texture || e.textureW < width || e.textureH < height) {
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
        e.textureW = width + width / 4 + 8;
        e.textureH = height + 4;
        e.block.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, e.textureW, e.textureH);
        if (!e.block.texture) return false;
        SDL_SetTextureBlendMode(e.block.texture, SDL_BLENDMODE_BLEND);
    }
    // One scratch surface for every text, grown when a texture needs more.
    if (!scratch_ || scratch_->w < e.textureW || scratch_->h < e.textureH) {
        const int w = std::max(e.textureW, scratch_ ? scratch_->w : 0);
        const int h = std::max(e.textureH, scratch_ ? scratch_->h : 0);
        if (scratch_) SDL_FreeSurface(scratch_);
        scratch_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!scratch_) return false;
    }
    // The whole texture is painted and sent each time, its unused room
    // cleared: a part sent into a texture that was drawn before reached an
    // accelerated renderer only in part (a counting timer lost the right of
    // its last digit), and what an earlier, larger text left in the room
    // around the block showed at its edges under smooth scaling.
    const SDL_Rect whole{0, 0, e.textureW, e.textureH};
    SDL_FillRect(scratch_, &whole, 0);
    const int outline = e.outline;
    for (const TextLayout::Piece& p : layout_.Pieces()) {
        if (p.text == " ") continue;
        if (p.outlineFont)
            Paint(p.outlineFont, p.text, p.x - outline, p.y - outline, text.outlineColor);
        Paint(p.font, p.text, p.x, p.y, p.color);
    }
    SDL_UpdateTexture(e.block.texture, &whole, scratch_->pixels, scratch_->pitch);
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
