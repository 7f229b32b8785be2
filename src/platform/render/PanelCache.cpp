#include "platform/render/PanelCache.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace twinsight {

namespace {
// How far outside a rounded rectangle (centre c, half size h, corner
// radius r) a point lies; negative inside.
float Outside(float px, float py, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A colour laid over ARGB pixels by one alpha, in 8-bit fixed point with two
// channels per multiply. Every piece of a translucent panel on the software
// surface goes through it, so pieces that meet cannot differ by a level.
struct PixelBlend {
    PixelBlend() = default;
    PixelBlend(SDL_Color c, Uint32 a)
        : keep(255 - a),
          addRb(((static_cast<Uint32>(c.r) << 16) | c.b) * a + 0x00800080),
          addG((static_cast<Uint32>(c.g) << 8) * a + 0x00008000) {}
    Uint32 Over(Uint32 p) const {
        const Uint32 rb = (((p & 0x00FF00FF) * keep + addRb) >> 8) & 0x00FF00FF;
        const Uint32 g = (((p & 0x0000FF00) * keep + addG) >> 8) & 0x0000FF00;
        return 0xFF000000 | rb | g;
    }
    Uint32 keep = 255, addRb = 0, addG = 0;
};
// The alpha a pixel of coverage `cover` gets from a colour of alpha `a`.
Uint32 Scaled(Uint32 a, Uint32 cover) {
    return (a * cover + 127) / 255;
}
Uint32* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
}
// Lays `c` at alpha `a` over `n` ARGB pixels. Each channel's sum
// (c * keep + C * a + 128) stays below 65536, so eight channels at a time
// in 16-bit lanes give exactly PixelBlend's result.
void BlendRow(Uint32* row, int n, SDL_Color c, Uint32 a) {
    const PixelBlend blend(c, a);
    int x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
    // B, G, R, A of two pixels; alpha comes out 0xFF below.
    const __m128i add =
        _mm_setr_epi16(static_cast<short>(c.b * a + 128), static_cast<short>(c.g * a + 128),
                       static_cast<short>(c.r * a + 128), 0, static_cast<short>(c.b * a + 128),
                       static_cast<short>(c.g * a + 128), static_cast<short>(c.r * a + 128), 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keep), add), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keep), add), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; x < n; ++x) row[x] = blend.Over(row[x]);
}

// Lays `c` over the pixels of `rect` on an ARGB surface: the software
// renderer's own blend costs several times this on the large translucent
// fills behind popups.
void BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color c) {
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        BlendRow(Row(surface, y) + rect.x, rect.w, c, c.a);
}

// Sets the pixels of `rect` on an ARGB surface to `c`, opaque. The
// renderer's own fill streams its stores past the cache, so the panels,
// texts and pictures blended on those pixels next read them back from
// memory; ordinary stores leave them in the cache.
void OpaqueFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color c) {
    const Uint32 pixel =
        0xFF000000u | (static_cast<Uint32>(c.r) << 16) | (static_cast<Uint32>(c.g) << 8) | c.b;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        std::fill_n(Row(surface, y) + rect.x, rect.w, pixel);
}

}  // namespace

PanelCache::~PanelCache() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

PanelCache::Entry& PanelCache::Shape(int w, int h, int radius, int soft) {
    Entry& e = textures_[Key{w, h, radius, soft}];
    e.lastUsed = frame_;
    if (e.coverage.empty()) {
        e.coverage.resize(static_cast<size_t>(w) * h);
        const float cx = w / 2.0f, cy = h / 2.0f;
        const float r = std::min({static_cast<float>(radius), cx, cy});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = Outside(x + 0.5f, y + 0.5f, cx, cy, cx, cy, r);
                const float a = std::clamp((0.5f - d) / static_cast<float>(soft), 0.0f, 1.0f);
                e.coverage[static_cast<size_t>(y) * w + x] =
                    static_cast<Uint8>(std::lround(a * 255));
            }
    }
    return e;
}

SDL_Texture* PanelCache::Texture(Entry& e, int w, int h) {
    if (e.texture) return e.texture;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        Uint32* row = Row(s, y);
        for (int x = 0; x < w; ++x)
            row[x] =
                SDL_MapRGBA(s->format, 255, 255, 255, e.coverage[static_cast<size_t>(y) * w + x]);
    }
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        // Pieces are copied 1:1.
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
    }
    return e.texture;
}

bool PanelCache::Visible(const SDL_Rect& rect, SDL_Rect& area) const {
    const SDL_Rect screen{0, 0, surface_->w, surface_->h};
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&rect, &screen, &area)) return false;
    return !SDL_RenderIsClipEnabled(renderer_) || SDL_IntersectRect(&area, &clip, &area);
}

void PanelCache::Draw(const SDL_Rect& rect, int radius, int soft, SDL_Color color,
                      const Cover* cover) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    soft = std::max(1, soft);
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    const int k = std::max(radius, soft);
    const bool cut = rect.w >= 2 * k + 1 && rect.h >= 2 * k + 1;
    // Too small to cut and too large to paint whole: nothing sensible to draw.
    if (!cut && static_cast<long>(rect.w) * rect.h > 1024L * 1024L) return;
    if (color.a < 255 && surface_ && !SDL_GetRenderTarget(renderer_)) {
        Blend(rect, radius, soft, color, cover);
        return;
    }
    // Too small to cut: one texture of its size.
    if (!cut) {
        Entry& e = Shape(rect.w, rect.h, radius, soft);
        SDL_Texture* t = Texture(e, rect.w, rect.h);
        if (!t) return;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_RenderCopy(renderer_, t, nullptr, &rect);
        return;
    }
    const int side = 2 * k + 1;
    Entry& e = Shape(side, side, radius, soft);
    SDL_Texture* t = Texture(e, side, side);
    if (!t) return;
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h, far = k + 1;
    const SDL_Rect pieces[4][2] = {
        {{0, 0, k, k}, {x, y, k, k}},
        {{far, 0, k, k}, {x + w - k, y, k, k}},
        {{0, far, k, k}, {x, y + h - k, k, k}},
        {{far, far, k, k}, {x + w - k, y + h - k, k, k}},
    };
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer_, t, &pieces[i][0], &pieces[i][1]);
    // The edges are the same all along: the lines of the square's middle
    // column, filled, cost far less in software than stretching the piece;
    // neighbouring lines of one coverage (all of a sharp panel's inside)
    // go as one fill.
    const auto edge = [&e, side, k](int i) {
        return e.coverage[static_cast<size_t>(i) * side + k];
    };
    for (int i = 0; i < k;) {
        int n = 1;
        while (i + n < k && edge(i + n) == edge(i)) ++n;
        const SDL_Color c{color.r, color.g, color.b, static_cast<Uint8>(Scaled(color.a, edge(i)))};
        FillRect({x + k, y + i, w - 2 * k, n}, c);
        FillRect({x + k, y + h - i - n, w - 2 * k, n}, c);
        FillRect({x + i, y + k, n, h - 2 * k}, c);
        FillRect({x + w - i - n, y + k, n, h - 2 * k}, c);
        i += n;
    }
    if (!cover) FillRect({x + k, y + k, w - 2 * k, h - 2 * k}, color);
}

void PanelCache::Blend(const SDL_Rect& rect, int radius, int soft, SDL_Color color,
                       const Cover* cover) {
    SDL_Rect area{};
    if (!Visible(rect, area)) return;
    // What was queued must land first.
    SDL_RenderFlush(renderer_);
    const int k = std::max(radius, soft);
    const bool cut = rect.w >= 2 * k + 1 && rect.h >= 2 * k + 1;
    const int sw = cut ? 2 * k + 1 : rect.w, sh = cut ? 2 * k + 1 : rect.h;
    const Entry& e = Shape(sw, sh, radius, soft);
    // Which pixel of the shape a pixel `o` of a side `n` long reads: the
    // corners 1:1, the stretch between them the shape's middle line.
    const auto source = [k, cut](int o, int n, int s) {
        if (!cut || o < k) return o;
        return o >= n - k ? s - (n - o) : k;
    };
    // One blend per coverage, made once: a soft shadow's edge has a
    // different coverage at almost every pixel.
    Uint8 alphaOf[256];
    PixelBlend blendOf[256];
    for (int level = 0; level < 256; ++level) {
        alphaOf[level] = static_cast<Uint8>(Scaled(color.a, static_cast<Uint32>(level)));
        blendOf[level] = PixelBlend(color, alphaOf[level]);
    }
    const int midX0 = cut ? rect.x + k : rect.x + rect.w, midX1 = cut ? rect.x + rect.w - k : 0;
    // The covering panel is opaque everywhere but in its rounded corners
    // (a pixel in from its edge, for rounding): a band as wide as it between
    // the corners, and one as high as it between them.
    SDL_Rect wide{}, high{};
    if (cover) {
        const SDL_Rect& c = cover->rect;
        const int r = std::clamp(cover->radius + 1, 1, std::min(c.w, c.h) / 2);
        wide = {c.x + 1, c.y + r, c.w - 2, c.h - 2 * r};
        high = {c.x + r, c.y + 1, c.w - 2 * r, c.h - 2};
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        const int sy = source(y - rect.y, rect.h, sh);
        const Uint8* coverage = &e.coverage[static_cast<size_t>(sy) * sw];
        Uint32* row = Row(surface_, y);
        const int x1 = area.x + area.w;
        // The pixels of this line under the covering panel.
        int under0 = 0, under1 = 0;
        if (cover && y >= wide.y && y < wide.y + wide.h) {
            under0 = wide.x;
            under1 = wide.x + wide.w;
        } else if (cover && y >= high.y && y < high.y + high.h) {
            under0 = high.x;
            under1 = high.x + high.w;
        }
        int x = area.x;
        while (x < x1) {
            if (x >= under0 && x < under1) {
                x = under1;
                continue;
            }
            if (x >= midX0 && x < midX1) {
                // The run between the corners has one coverage.
                const int end = std::min({midX1, x1, x < under0 ? under0 : x1});
                if (!(cover && sy == k) && alphaOf[coverage[k]] > 0)
                    BlendRow(row + x, end - x, color, alphaOf[coverage[k]]);
                x = end;
                continue;
            }
            const Uint8 c = coverage[source(x - rect.x, rect.w, sw)];
            if (alphaOf[c] > 0) row[x] = blendOf[c].Over(row[x]);
            ++x;
        }
    }
}

void PanelCache::FillRect(const SDL_Rect& rect, SDL_Color color) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    if (surface_ && !SDL_GetRenderTarget(renderer_)) {
        SDL_Rect area{};
        if (!Visible(rect, area)) return;
        // What was queued must land first.
        SDL_RenderFlush(renderer_);
        if (color.a < 255)
            BlendFill(surface_, area, color);
        else
            OpaqueFill(surface_, area, color);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // Blending an opaque colour costs a lot in software for nothing.
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool PanelCache::CopyOpaque(SDL_Texture* texture, const SDL_Rect& rect) {
    if (!surface_ || SDL_GetRenderTarget(renderer_)) return false;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING ||
        w != rect.w || h != rect.h)
        return false;
    SDL_Rect area{};
    if (!Visible(rect, area)) return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                           (y - rect.y) * pitch) +
                           (area.x - rect.x);
        std::copy_n(from, area.w, Row(surface_, y) + area.x);
    }
    SDL_UnlockTexture(texture);
    return true;
}

void PanelCache::EndFrame() {
    if (++frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace twinsight
