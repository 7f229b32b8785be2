#pragma once

#include <SDL.h>

#include <map>
#include <tuple>
#include <vector>

namespace twinsight {

// Draws upright rounded panels and their soft shadows without seams at any
// window size. Every shape is laid out on whole pixels and painted from one
// texture made once for its size in pixels: a rounded square of that corner
// radius and edge softness, cut into nine pieces (four corners, four edges
// filled line by line along their length, a flat middle) that meet exactly, or — for
// shapes too small to cut, such as dots and round buttons — a texture of the
// shape's own size. Translucent shapes on the software surface are blended
// straight on it, every piece by one arithmetic: the renderer's copy and
// the surface fill come out a level apart, which showed as boxes around the
// corners of clouds and glass panels.
// Textures not drawn for a while are let go.
class PanelCache {
  public:
    explicit PanelCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PanelCache();
    PanelCache(const PanelCache&) = delete;
    PanelCache& operator=(const PanelCache&) = delete;

    // An opaque panel drawn right after a shape (its shadow), with its
    // corner radius in pixels: what lies under it need not be drawn.
    struct Cover {
        SDL_Rect rect;
        int radius;
    };
    // Fills `rect` with a rectangle whose corners are rounded by `radius`
    // pixels and whose edge fades over `soft` pixels inwards (1: a smooth
    // edge), in `color`. With `cover` the flat middle is left out, and on
    // the software surface every pixel under the covering panel.
    void Draw(const SDL_Rect& rect, int radius, int soft, SDL_Color color,
              const Cover* cover = nullptr);
    // Fills a rectangle with a flat colour (blended when translucent).
    void FillRect(const SDL_Rect& rect, SDL_Color color);
    // The ARGB surface the software renderer draws into, when the caller
    // owns it: fills go on it directly, translucent ones several times
    // faster than the renderer's own blend, opaque ones leaving the pixels
    // in the cache for what is drawn over them.
    void SetSoftwareSurface(SDL_Surface* surface) { surface_ = surface; }
    bool HasSoftwareSurface() const { return surface_ != nullptr; }
    // Copies an opaque streaming ARGB texture 1:1 to `rect` straight on
    // the software surface (ordinary stores, as the fills); false when it
    // cannot (no surface, another target, another kind of texture), and
    // the renderer is to copy it.
    bool CopyOpaque(SDL_Texture* texture, const SDL_Rect& rect);
    // Lets go of textures not drawn for two seconds (call once per frame).
    void EndFrame();
    size_t Count() const { return textures_.size(); }

  private:
    // A shape's coverage per pixel (0..255), and its texture once drawn by
    // the renderer.
    struct Entry {
        std::vector<Uint8> coverage;
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    // (width, height, radius, soft).
    using Key = std::tuple<int, int, int, int>;
    Entry& Shape(int w, int h, int radius, int soft);
    SDL_Texture* Texture(Entry& e, int w, int h);
    // Blends a translucent shape straight on the software surface, every
    // piece by the same arithmetic.
    void Blend(const SDL_Rect& rect, int radius, int soft, SDL_Color color, const Cover* cover);
    // The part of `rect` on the software surface and inside the clip.
    bool Visible(const SDL_Rect& rect, SDL_Rect& area) const;

    SDL_Renderer* renderer_;
    std::map<Key, Entry> textures_;
    SDL_Surface* surface_ = nullptr;
    long frame_ = 0;
};

}  // namespace twinsight
