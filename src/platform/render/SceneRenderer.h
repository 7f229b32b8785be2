#pragma once

#include <SDL.h>

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/Affine.h"
#include "platform/engine/Color.h"
#include "platform/render/PanelCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCache.h"

namespace twinsight {

class View;
class Image;
class Gradient;
class Text;
class ParticleEmitter;
class HoleMask;

// Draws the scene tree on an SDL renderer in tree order (later siblings on
// top): panels and sprites, gradients, texts and particles, with masks and
// scroll views clipping their content (through a clip rectangle, or for a
// turned mask through a layer copied inside the turned rectangle) and
// skipping children they hide entirely, hole
// masks leaving their hole out, group alphas fading whole subtrees, and
// hidden views skipped. Vertex lists and layers are kept between frames so
// a steady scene draws without allocating.
class SceneRenderer {
  public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to the background colour and draws the persistent objects and
    // the scene.
    void DrawFrame();
    TextureCache& Textures() { return textures_; }
    // The ARGB surface the software renderer draws into, when the caller
    // owns it (off-screen): translucent fills then blend on it directly.
    void SetSoftwareSurface(SDL_Surface* surface) { panels_.SetSoftwareSurface(surface); }
    // Number of views drawn in the last frame.
    int DrawnCount() const { return drawn_; }

  private:
    void DrawView(View& view, const Affine& parent, const SDL_Rect* clip);
    // The view's own components, then its children (but `skip`), clipped to
    // its rectangle when it clips.
    void DrawOwnAndChildren(View& view, const Affine& m, const SDL_Rect* clip, bool clips,
                            const View* skip);
    void DrawChildren(View& view, const Affine& m, const SDL_Rect* clip, const View* skip);
    // Whether anything of the view's subtree may be drawn inside `clip`
    // (its own pictures, texts and shadows, and its children's, wherever
    // they stick out to); false lets a scroll list or mask skip a child it
    // hides entirely. It stops at the first piece found inside.
    bool Touches(const View& view, const Affine& parent, const SDL_Rect& clip) const;
    // The pixel box of a local rectangle grown by `margin` local units.
    SDL_Rect Box(const Affine& m, Vec2 lo, Vec2 hi, Vec2 margin) const;
    void DrawAroundHole(View& view, const Affine& m, const SDL_Rect* clip, bool clips,
                        const HoleMask& mask, View& hole);
    // Layers: screen-sized targets, one per nesting depth. BeginLayer
    // draws into a cleared layer until EndLayer goes back to what was
    // drawn into before; CopyLayerThrough then copies the layer just ended
    // inside a convex polygon of pixel corners. What is blended into a
    // cleared layer holds its colour already multiplied by its alpha, so a
    // layer is laid over the screen as such (on renderers that cannot,
    // the colour is divided back first): a translucent white panel in a
    // layer shows as light as one drawn straight on the screen.
    bool BeginLayer();
    void EndLayer(const SDL_Rect* clip);
    void CopyLayerThrough(const SDL_FPoint* corners, int count, const SDL_Rect* clip);
    Color Faded(Color c) const {
        c.a *= alpha_;
        return c;
    }
    void DrawImage(const View& view, const Image& image, const Affine& m);
    void DrawGradient(const View& view, const Gradient& g, const Affine& m);
    void DrawText(const View& view, const Text& text, const Affine& m);
    void DrawParticles(const ParticleEmitter& e);
    // A (rounded) rectangle as a triangle fan, coloured per vertex by `shade`.
    template <class Shade>
    void FillShape(const Affine& m, Vec2 lo, Vec2 hi, float radius, Shade shade);
    // Appends a (rounded) rectangle or an ellipse as a triangle fan to the
    // vertex lists.
    template <class Shade>
    void RoundedFan(const Affine& m, Vec2 lo, Vec2 hi, float radius, Shade shade);
    void EllipseFan(const Affine& m, Vec2 lo, Vec2 hi, SDL_Color color);
    // An image's ring: the arc of the circle inside [lo, hi], with an edge
    // that fades over one pixel on either side.
    void Ring(const Image& image, const Affine& m, Vec2 lo, Vec2 hi, const Color& color);
    // A texture (or the part `src` of it) over a local rectangle.
    void Quad(SDL_Texture* tex, const Affine& m, Vec2 lo, Vec2 hi, const Color& c,
              const SDL_Rect* src = nullptr);
    // An upright rounded panel, seamless (see PanelCache).
    void RoundedRect(const Affine& m, Vec2 lo, Vec2 hi, float radius, const Color& color);
    // An upright local rectangle on screen, on whole pixels.
    SDL_Rect PixelRect(const Affine& m, Vec2 lo, Vec2 hi) const;
    SDL_Texture* PaintGradient(const Gradient& g, int w, int h, float radius);
    SDL_FPoint ToPixel(const Affine& m, Vec2 local) const;
    // No rotation or mirroring: the fast axis-aligned paths apply.
    static bool Upright(const Affine& m);
    // One colour everywhere (panels), as opposed to a gradient.
    struct FlatShade {
        Color color;
        Color operator()(float, float) const { return color; }
    };
    template <class Shade>
    static constexpr bool Flat(const Shade&) {
        return std::is_same_v<Shade, FlatShade>;
    }

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextRenderer texts_;
    PanelCache panels_;
    SDL_Texture* dot_ = nullptr;  // a soft round particle
    struct GradientEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        Color from, to;
        float angle = 0, radius = 0;
        long lastUsed = 0;
    };
    std::unordered_map<const Gradient*, GradientEntry> gradients_;
    long frame_ = 0;
    bool software_ = false;
    struct Layer {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        SDL_Texture* previous = nullptr;  // the target drawn into before
        bool premultiplied = false;       // laid over as premultiplied colour
    };
    // Divides the colour of the layer being drawn by its alpha.
    void Unpremultiply(Layer& layer);
    std::vector<Layer> layers_;
    std::vector<Uint32> layerPixels_;  // a layer read back, kept between frames
    int layerDepth_ = 0;
    float alpha_ = 1.0f;  // product of the group alphas above the view drawn
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawn_ = 0;
};

}  // namespace twinsight
