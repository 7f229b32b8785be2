#include "platform/render/PanelCache.h"

#include <algorithm>
#include <cmath>

namespace twinsight {

namespace {
// How far outside a rounded rectangle (centre c, half size h, corner
// radius r) a point lies; negative inside.
float Outside(float px, float py, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Lays `c` over the pixels of `rect` on an ARGB surface: the software
// renderer's own blend costs several times this on the large translucent
// fills behind popups. 8-bit fixed point, two channels per multiply.
__attribute__((optimize("tree-vectorize"))) void BlendFill(SDL_Surface* surface,
                                                           const SDL_Rect& rect, SDL_Color c) {
    const Uint32 a = c.a, keep = 255 - c.a;
    const Uint32 addRb = ((static_cast<Uint32>(c.r) << 16) | c.b) * a + 0x00800080;
    const Uint32 addG = (static_cast<Uint32>(c.g) << 8) * a + 0x00008000;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) +
            rect.x;
        for (int x = 0; x < rect.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 rb = (((p & 0x00FF00FF) * keep + addRb) >> 8) & 0x00FF00FF;
            const Uint32 g = (((p & 0x0000FF00) * keep + addG) >> 8) & 0x0000FF00;
            row[x] = 0xFF000000 | rb | g;
        }
    }
}

}  // namespace

PanelCache::~PanelCache() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* PanelCache::Paint(int w, int h, int radius, int soft) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float r = std::min({static_cast<float>(radius), cx, cy});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = Outside(x + 0.5f, y + 0.5f, cx, cy, cx, cy, r);
            const float a = std::clamp((0.5f - d) / static_cast<float>(soft), 0.0f, 1.0f);
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(std::lround(a * 255)));
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Pieces are copied 1:1 or stretched along a constant edge.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

SDL_Texture* PanelCache::Get(int w, int h, int radius, int soft) {
    Entry& e = textures_[Key{w, h, radius, soft}];
    e.lastUsed = frame_;
    if (!e.texture) {
        const int k = std::max(radius, soft);
        e.texture = w > 0 ? Paint(w, h, radius, soft) : Paint(2 * k + 1, 2 * k + 1, radius, soft);
    }
    return e.texture;
}

void PanelCache::Draw(const SDL_Rect& rect, int radius, int soft, SDL_Color color, bool hollow) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    soft = std::max(1, soft);
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    const int k = std::max(radius, soft);
    const bool cut = rect.w >= 2 * k + 1 && rect.h >= 2 * k + 1;
    // Too small to cut (or too large to paint whole): one texture of its size.
    if (!cut) {
        if (static_cast<long>(rect.w) * rect.h > 1024L * 1024L) return;
        SDL_Texture* t = Get(rect.w, rect.h, radius, soft);
        if (!t) return;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_RenderCopy(renderer_, t, nullptr, &rect);
        return;
    }
    SDL_Texture* t = Get(0, 0, radius, soft);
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
    // The edges are the same all along: one line of the profile at a time,
    // filled, costs far less in software than stretching the piece.
    const Edge& edge = Profile(radius, soft);
    for (int i = 0; i < k; ++i) {
        const SDL_Color c{color.r, color.g, color.b,
                          static_cast<Uint8>((color.a * edge.alpha[i] + 127) / 255)};
        FillRect({x + k, y + i, w - 2 * k, 1}, c);
        FillRect({x + k, y + h - 1 - i, w - 2 * k, 1}, c);
        FillRect({x + i, y + k, 1, h - 2 * k}, c);
        FillRect({x + w - 1 - i, y + k, 1, h - 2 * k}, c);
    }
    if (!hollow) FillRect({x + k, y + k, w - 2 * k, h - 2 * k}, color);
}

const PanelCache::Edge& PanelCache::Profile(int radius, int soft) {
    Edge& edge = edges_[{radius, soft}];
    if (edge.alpha.empty()) {
        // The middle column of the painted square, from its top edge.
        const int k = std::max(radius, soft);
        const float half = k + 0.5f, r = std::min(static_cast<float>(radius), half);
        for (int i = 0; i < k; ++i) {
            const float d = Outside(k + 0.5f, i + 0.5f, half, half, half, half, r);
            edge.alpha.push_back(static_cast<Uint8>(
                std::lround(std::clamp((0.5f - d) / static_cast<float>(soft), 0.0f, 1.0f) * 255)));
        }
    }
    return edge;
}

void PanelCache::FillRect(const SDL_Rect& rect, SDL_Color color) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    if (color.a < 255 && surface_ && !SDL_GetRenderTarget(renderer_)) {
        SDL_Rect area = rect;
        const SDL_Rect screen{0, 0, surface_->w, surface_->h};
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &screen, &area)) return;
        if (SDL_RenderIsClipEnabled(renderer_) && !SDL_IntersectRect(&area, &clip, &area)) return;
        // What was queued must land first.
        SDL_RenderFlush(renderer_);
        BlendFill(surface_, area, color);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // Blending an opaque colour costs a lot in software for nothing.
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
