/*
 * Walks the view trees once per frame and paints their images, gradients, texts and particles
 * through SDL. DrawFrame starts at the two roots. DrawView recurses with the accumulated
 * transform, the clip in force and the group fade kept in alpha_, which it restores on the way
 * out. Upright shapes take the fast paths (the panel cache, texture copies, painted gradients),
 * while turned ones become triangles in the shared vertices_ and indices_ buffers, which hold one
 * shape at a time. Turned clips and shaped holes are drawn on a stack of screen-sized layers,
 * where each successful BeginLayer needs its EndLayer before the layer is copied.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Gradient.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/Image.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
SDL_Color ToSdl(const Color& c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}
// Segments per quarter circle. Both ends are emitted, so a corner has 9 points and a whole rounded
// outline 36.
constexpr int kCornerSteps = 8;

// Paints a white 32 by 32 dot that fades from its centre, used for particles without a sprite.
// White lets the vertex colour tint it freely. On failure the result is nullptr, and DrawParticles
// then draws plain coloured squares.
SDL_Texture* MakeDot(SDL_Renderer* r) {
    const int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1, so x = 0 gives -0.96875 and x = 31 gives 0.96875.
            // That keeps the dot symmetric.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // The power below 1 fattens the middle of the falloff: 0.5 becomes about 0.616, an
            // alpha of 156 instead of 127.
            const Uint8 alpha = static_cast<Uint8>(std::pow(a, 0.7f) * 255);
            // The pitch is in bytes and may include padding, so the row step is taken from it and
            // not from n.
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, alpha);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer), panels_(renderer) {
    dot_ = MakeDot(renderer);
    SDL_RendererInfo info{};
    // Software rendering switches Quad to resampled 1:1 copies and PaintGradient to streaming
    // textures, which PanelCache::CopyOpaque can read.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    vertices_.reserve(1024);
    indices_.reserve(2048);
}

// Must run while the SDL renderer still exists: destroying the renderer frees its textures, and
// freeing them again here would be invalid. The member caches are torn down after this body.
SceneRenderer::~SceneRenderer() {
    for (auto& layer : layers_)
        if (layer.texture) SDL_DestroyTexture(layer.texture);
    if (dot_) SDL_DestroyTexture(dot_);
    for (auto& [g, e] : gradients_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

// True for a transform that only moves and scales by positive amounts. Mirrored views fail the
// test as turned ones do and take the triangle paths, because the fast paths assume that lo.x is
// on the left and hi.y at the top.
bool SceneRenderer::Upright(const Affine& m) {
    return std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f && m.a > 0 && m.d > 0;
}

// Local units go to the canvas by the matrix, then to pixels by the screen. Local y grows upwards
// and pixel y downwards, which is why callers take {lo.x, hi.y} as the top left corner.
SDL_FPoint SceneRenderer::ToPixel(const Affine& m, Vec2 local) const {
    const Vec2 p = Screen::Main().CanvasToPixel(m.Apply(local));
    return {p.x, p.y};
}

// Draws one frame: background, scene tree, then the persistent tree, which therefore lies on top.
// The caches are aged only after all drawing, so that what this frame used already carries its
// mark.
void SceneRenderer::DrawFrame() {
    drawn_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0x55, 0xA9, 0xFF, 255);
    // SDL_RenderClear ignores the clip but FillRect obeys it, so the clip is lifted first on this
    // path. With a render target set, FillRect would not reach the surface, and the ordinary clear
    // is used.
    if (panels_.HasSoftwareSurface() && !SDL_GetRenderTarget(renderer_)) {
        // The whole surface (the fill keeps to the clip and the surface).
        SDL_RenderSetClipRect(renderer_, nullptr);
        panels_.FillRect({0, 0, 1 << 15, 1 << 15}, {0x55, 0xA9, 0xFF, 255});
    } else {
        SDL_RenderClear(renderer_);
    }
    Scenes& scenes = Scenes::Main();
    DrawView(*scenes.Root(), Affine{}, nullptr);
    DrawView(*scenes.PersistentRoot(), Affine{}, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    texts_.EndFrame();
    panels_.EndFrame();
    textures_.EndFrame();
    // Gradients not drawn for a while (their views are gone) let go of their textures.
    if (++frame_ % 60 == 0)
        for (auto it = gradients_.begin(); it != gradients_.end();) {
            // Swept on each 60th frame, so an idle entry lasts 121 to 180 frames. One last used at
            // frame 100 is kept at 180 (age 80) and dropped at 240 (age 140). The key is only an
            // address and is not followed here, as its gradient may be gone.
            if (frame_ - it->second.lastUsed > 120) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = gradients_.erase(it);
            } else {
                ++it;
            }
        }
}

// Draws a view and its subtree. `parent` maps the parent's space to the canvas, and `clip` must be
// the clip already set on the renderer, nullptr meaning none, since the methods below restore it
// from this argument.
void SceneRenderer::DrawView(View& view, const Affine& parent, const SDL_Rect* clip) {
    if (!view.ActiveSelf() || view.HiddenSelf()) return;
    // A root has no parent to be placed in, so its own placement is left out and the given matrix
    // is used as it stands.
    const Affine m = view.Parent() ? parent * view.LocalToParent() : parent;
    const float outerAlpha = alpha_;
    bool clips = false;
    const HoleMask* hole = nullptr;
    // The fade, hole and clip are collected before anything is drawn, because they affect the
    // whole view even when their component comes after an image in the list. Several group alphas
    // multiply; of several hole masks the last one counts.
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        Component* c = view.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (auto* g = dynamic_cast<GroupAlpha*>(c)) alpha_ *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (auto* h = dynamic_cast<HoleMask*>(c)) hole = h;
        if (c->ClipsChildren()) clips = true;
    }
    // A subtree faded out entirely costs nothing.
    if (alpha_ > 0.002f) {
        ++drawn_;
        View* holeView = hole ? hole->Hole() : nullptr;
        // An inactive hole cuts nothing. A hidden one still cuts, and DrawView then paints nothing
        // inside it.
        if (holeView && !holeView->ActiveSelf()) holeView = nullptr;
        if (holeView)
            DrawAroundHole(view, m, clip, clips, *hole, *holeView);
        else
            DrawOwnAndChildren(view, m, clip, clips, nullptr);
    }
    // alpha_ is shared by the whole recursion, so it must be put back or the next sibling would
    // inherit this fade. A group of 0.5 inside another of 0.5 draws at 0.25.
    alpha_ = outerAlpha;
}

// Paints the view's own components in list order, then the children over them. Clipping affects
// the children only, so the view's own graphics may reach past its rectangle. `skip` is the hole
// view, which DrawAroundHole draws later by itself.
void SceneRenderer::DrawOwnAndChildren(View& view, const Affine& m, const SDL_Rect* clip,
                                       bool clips, const View* skip) {
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        Component* c = view.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c))
            DrawImage(view, *img, m);
        else if (auto* g = dynamic_cast<Gradient*>(c))
            DrawGradient(view, *g, m);
        else if (auto* t = dynamic_cast<Text*>(c))
            DrawText(view, *t, m);
        else if (auto* e = dynamic_cast<ParticleEmitter*>(c))
            DrawParticles(*e);
    }
    if (!clips) {
        DrawChildren(view, m, clip, skip);
        return;
    }
    const Vec2 lo = view.RectMin(), hi = view.RectMax();
    if (Upright(m)) {
        // The view's rectangle on screen, within the clip already in force.
        const SDL_FPoint a = ToPixel(m, {lo.x, hi.y}), b = ToPixel(m, {hi.x, lo.y});
        SDL_Rect own{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), 0, 0};
        // The size comes from the rounded edges and not from a rounded width, so views sharing an
        // edge clip at the same pixel. Edges at 10.4 and 20.6 give 10 and 21, a width of 11, where
        // rounding 10.2 would give 10.
        own.w = static_cast<int>(std::lround(b.x)) - own.x;
        own.h = static_cast<int>(std::lround(b.y)) - own.y;
        // Nothing of the children can show, and leaving here is fine because the renderer's clip
        // has not been changed yet.
        if (clip && !SDL_IntersectRect(&own, clip, &own)) return;
        if (own.w <= 0 || own.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &own);
        DrawChildren(view, m, &own, skip);
        // Back to the caller's clip before the next sibling is drawn; a nullptr turns clipping
        // off.
        SDL_RenderSetClipRect(renderer_, clip);
        return;
    }
    // Turned: the children are drawn on a layer that is then copied through
    // the turned rectangle only.
    if (!BeginLayer()) return;
    // No clip is passed, because the layer covers the whole screen and the cut happens when it is
    // copied. This also means that DrawChildren skips no child as out of sight.
    DrawChildren(view, m, nullptr, skip);
    EndLayer(clip);
    // The corners go round the rectangle in order, as the fan in CopyLayerThrough needs.
    const SDL_FPoint p[4] = {ToPixel(m, {lo.x, hi.y}), ToPixel(m, hi), ToPixel(m, {hi.x, lo.y}),
                             ToPixel(m, lo)};
    CopyLayerThrough(p, 4, clip);
}

// Draws the children in index order, so a later child covers an earlier one. With a clip, subtrees
// that cannot reach it are left out.
void SceneRenderer::DrawChildren(View& view, const Affine& m, const SDL_Rect* clip,
                                 const View* skip) {
    for (size_t i = 0; i < view.ChildCount(); ++i) {
        View& child = *view.Child(i);
        if (&child == skip) continue;
        // Inside a scroll list most rows lie outside its window.
        if (clip && !Touches(child, m, *clip)) continue;
        DrawView(child, m, clip);
    }
}

// The upright pixel box around a rectangle that may be turned, after widening it by `margin` in
// local units. All four corners are looked at because a turn can make any of them the outermost.
SDL_Rect SceneRenderer::Box(const Affine& m, Vec2 lo, Vec2 hi, Vec2 margin) const {
    lo = lo - margin;
    hi = hi + margin;
    const SDL_FPoint p[4] = {ToPixel(m, lo), ToPixel(m, {hi.x, lo.y}), ToPixel(m, hi),
                             ToPixel(m, {lo.x, hi.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const SDL_FPoint& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // A pixel more on each side: edges fade over a pixel.
    const int ix0 = static_cast<int>(std::floor(x0)) - 1,
              iy0 = static_cast<int>(std::floor(y0)) - 1;
    // The box errs on the large side: edges at 10.2 and 20.7 become 9 and 22, a width of 13.
    return {ix0, iy0, static_cast<int>(std::ceil(x1)) + 1 - ix0,
            static_cast<int>(std::ceil(y1)) + 1 - iy0};
}

// Tells whether anything in the subtree could show inside `clip`. It may say yes needlessly but
// must not say no wrongly, since DrawChildren then drops the whole subtree. A new kind of drawn
// component needs a case here as well as in DrawOwnAndChildren, or it can vanish inside clipped
// views.
bool SceneRenderer::Touches(const View& view, const Affine& parent, const SDL_Rect& clip) const {
    if (!view.ActiveSelf() || view.HiddenSelf()) return false;
    const Affine m = parent * view.LocalToParent();
    const Vec2 lo = view.RectMin(), hi = view.RectMax();
    const auto inside = [&clip](const SDL_Rect& box) { return SDL_HasIntersection(&box, &clip); };
    bool clips = false;
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        const Component* c = view.ComponentAt(i);
        if (!c->Enabled()) continue;
        clips = clips || c->ClipsChildren();
        if (const auto* image = dynamic_cast<const Image*>(c)) {
            // A shadow reaches out and down by about twice its size.
            const float shadow = std::max(image->shadow, 0.0f) * 2.2f;
            // DrawImage's shadow reaches 2.05 times its size at most (1.05 of growth plus 1 of
            // drop), so 2.2 leaves some room. If the shadow there grows, this factor has to
            // follow, or shadows at a window's edge would disappear too early.
            if (inside(Box(m, lo, hi, {shadow, shadow}))) return true;
        } else if (dynamic_cast<const Gradient*>(c)) {
            if (inside(Box(m, lo, hi, {0, 0}))) return true;
        } else if (dynamic_cast<const Text*>(c)) {
            // A text may run past its rectangle; allow it a rectangle more
            // on every side.
            if (inside(Box(m, lo, hi, hi - lo))) return true;
        } else if (dynamic_cast<const ParticleEmitter*>(c)) {
            return true;  // particles fly in canvas space
        }
    }
    // A view that clips shows its children only inside its own rectangle.
    if (clips && !inside(Box(m, lo, hi, {0, 0}))) return false;
    // Children of a view that does not clip may lie far outside it, so they are searched even when
    // the view itself misses the clip.
    for (size_t i = 0; i < view.ChildCount(); ++i)
        if (Touches(*view.Child(i), m, clip)) return true;
    return false;
}

// Draws the view and its other children everywhere except in the hole's shape, then the hole view
// itself, uncut, on top. The hole must be a direct child: its matrix is built from `m` alone, and
// `skip` is compared with direct children only.
void SceneRenderer::DrawAroundHole(View& view, const Affine& m, const SDL_Rect* clip, bool clips,
                                   const HoleMask& mask, View& hole) {
    const Affine hm = m * hole.LocalToParent();
    const Vec2 lo = hole.RectMin(), hi = hole.RectMax();
    const int sw = Screen::Main().Width(), sh = Screen::Main().Height();
    if (Upright(hm) && mask.shape == HoleMask::Shape::Rect && mask.cornerRadius <= 0.0f) {
        // A plain rectangle: draw everything four times, clipped to the bands
        // above, below, left and right of it. No layer, no extra pixels.
        const SDL_FPoint a = ToPixel(hm, {lo.x, hi.y}), b = ToPixel(hm, {hi.x, lo.y});
        // Clamping keeps the bands free of negative sizes, and x1 and y1 cannot fall below x0 and
        // y0. A hole wholly left of the screen gives x0 = x1 = 0, so with y0 and y1 on screen the
        // right band spans the full width.
        const int x0 = std::clamp(static_cast<int>(std::lround(a.x)), 0, sw);
        const int y0 = std::clamp(static_cast<int>(std::lround(a.y)), 0, sh);
        const int x1 = std::clamp(static_cast<int>(std::lround(b.x)), x0, sw);
        const int y1 = std::clamp(static_cast<int>(std::lround(b.y)), y0, sh);
        // The bands do not overlap, so translucent graphics are not blended twice. On an 800 by
        // 600 screen a hole from (100, 200) to (300, 400) gives {0,0,800,200}, {0,400,800,200},
        // {0,200,100,200} and {300,200,500,200}.
        const SDL_Rect bands[4] = {
            {0, 0, sw, y0}, {0, y1, sw, sh - y1}, {0, y0, x0, y1 - y0}, {x1, y0, sw - x1, y1 - y0}};
        for (SDL_Rect band : bands) {
            if (clip && !SDL_IntersectRect(&band, clip, &band)) continue;
            if (band.w <= 0 || band.h <= 0) continue;
            SDL_RenderSetClipRect(renderer_, &band);
            // The band is passed on as the clip, so nested clips stay within it and children
            // outside it are skipped.
            DrawOwnAndChildren(view, m, &band, clips, &hole);
        }
        SDL_RenderSetClipRect(renderer_, clip);
    } else if (BeginLayer()) {
        // Any other shape: draw on a layer, wipe the shape out of it, copy it.
        DrawOwnAndChildren(view, m, nullptr, clips, &hole);
        vertices_.clear();
        indices_.clear();
        const SDL_Color clear{0, 0, 0, 0};
        if (mask.shape == HoleMask::Shape::Ellipse)
            EllipseFan(hm, lo, hi, clear);
        else
            RoundedFan(hm, lo, hi, mask.cornerRadius, FlatShade{Color{0, 0, 0, 0}});
        // Without blending the transparent colour replaces what is on the layer. With blending an
        // alpha of 0 would change nothing and the hole would stay filled.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        EndLayer(clip);
        // EndLayer has already lowered layerDepth_, so this index is the layer just finished, and
        // the caller's clip is in force again for the copy.
        SDL_RenderCopy(renderer_, layers_[layerDepth_].texture, nullptr, nullptr);
    }
    // Also reached when no layer could be made; then only the hole's own content appears.
    DrawView(hole, m, clip);
}

// Redirects drawing to a cleared, transparent layer of screen size. Layers are kept per nesting
// depth and reused in later frames, being remade only when the screen size changes. On false the
// depth is unchanged and EndLayer must not be called.
bool SceneRenderer::BeginLayer() {
    const int w = Screen::Main().Width(), h = Screen::Main().Height();
    // Growing the vector can move its entries, so the reference is taken only afterwards.
    if (static_cast<size_t>(layerDepth_) >= layers_.size()) layers_.push_back(Layer{});
    Layer& layer = layers_[layerDepth_];
    if (!layer.texture || layer.w != w || layer.h != h) {
        if (layer.texture) SDL_DestroyTexture(layer.texture);
        layer = Layer{
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h),
            w, h, nullptr};
        if (!layer.texture) return false;
        // Blending onto transparent black leaves colours already multiplied by alpha:
        // half-transparent white is stored as 0.5 with alpha 0.5. An ordinary blend would multiply
        // again and add only 0.25, so the copy takes the source colour at full weight. Where the
        // renderer refuses this mode, EndLayer divides the alpha out instead.
        const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        layer.premultiplied = SDL_SetTextureBlendMode(layer.texture, premultiplied) == 0;
        if (!layer.premultiplied) SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
    }
    // Remembered per layer, so that nested layers return to the one around them, and the outermost
    // to the target that was set before.
    layer.previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, layer.texture) != 0) return false;
    ++layerDepth_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // A reused layer still holds its last picture, which must go before anything is drawn.
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// Ends the innermost layer and puts back the target and clip that were in force. The layer's
// texture stays readable at layers_[layerDepth_] until the next BeginLayer at this depth.
void SceneRenderer::EndLayer(const SDL_Rect* clip) {
    --layerDepth_;
    // Has to come before the target is switched back, because SDL_RenderReadPixels reads the
    // current render target.
    if (!layers_[layerDepth_].premultiplied) Unpremultiply(layers_[layerDepth_]);
    SDL_SetRenderTarget(renderer_, layers_[layerDepth_].previous);
    SDL_RenderSetClipRect(renderer_, clip);
}

// Turns a finished layer's premultiplied colours into plain ones for an ordinary blend. It needs
// the pixels back from the renderer, so it is much slower than the composed blend mode. If reading
// fails, the layer stays as it was.
void SceneRenderer::Unpremultiply(Layer& layer) {
    layerPixels_.resize(static_cast<size_t>(layer.w) * layer.h);
    const int pitch = layer.w * 4;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, layerPixels_.data(),
                             pitch) != 0)
        return;
    for (Uint32& p : layerPixels_) {
        const Uint32 a = p >> 24;
        // An alpha of 0 has no colour to recover and would divide by zero; at 255 the division
        // changes nothing.
        if (a == 0 || a == 255) continue;
        // Adding half of the alpha rounds to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 =
        // 128. The limit catches channels that rounding left slightly above their alpha.
        const auto divided = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (divided((p >> 16) & 0xFF) << 16) | (divided((p >> 8) & 0xFF) << 8) |
            divided(p & 0xFF);
    }
    SDL_UpdateTexture(layer.texture, nullptr, layerPixels_.data(), pitch);
}

// Copies the part of the last ended layer inside a convex outline given in pixels, corners in
// order. Call it after EndLayer and before another BeginLayer at that depth.
void SceneRenderer::CopyLayerThrough(const SDL_FPoint* corners, int count, const SDL_Rect* clip) {
    const Layer& layer = layers_[layerDepth_];
    vertices_.clear();
    indices_.clear();
    const float w = static_cast<float>(layer.w), h = static_cast<float>(layer.h);
    // Texture coordinates are the screen position over the layer's size, so the picture lands
    // where it was drawn: (400, 150) on 800 by 600 reads (0.5, 0.25). White vertices add no second
    // fade, as alpha_ was applied while drawing the layer.
    for (int i = 0; i < count; ++i)
        vertices_.push_back(
            {corners[i], {255, 255, 255, 255}, {corners[i].x / w, corners[i].y / h}});
    for (int i = 1; i + 1 < count; ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    SDL_RenderSetClipRect(renderer_, clip);
    SDL_RenderGeometry(renderer_, layer.texture, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

// Builds a filled rounded rectangle as a triangle fan in vertices_ and indices_. Both must be
// empty on entry, because the indices count from 0. `shade` gets u from left to right and v from
// bottom to top, and is asked only at the vertices; SDL interpolates between them.
template <class Shade>
void SceneRenderer::RoundedFan(const Affine& m, Vec2 lo, Vec2 hi, float radius, Shade shade) {
    const Vec2 size = hi - lo;
    auto vertex = [&](Vec2 p) {
        // A side of no length reads the middle of the shade instead of dividing by zero.
        const float u = size.x != 0 ? (p.x - lo.x) / size.x : 0.5f;
        const float v = size.y != 0 ? (p.y - lo.y) / size.y : 0.5f;
        vertices_.push_back({ToPixel(m, p), ToSdl(shade(u, v)), {0, 0}});
    };
    // At most half the shorter side, so that corners cannot overlap: radius 30 on 100 by 20
    // becomes 10.
    radius = std::min({radius, std::fabs(size.x) / 2, std::fabs(size.y) / 2});
    if (radius <= 0.5f) {
        vertex(lo);
        vertex({hi.x, lo.y});
        vertex(hi);
        vertex({lo.x, hi.y});
        indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
        return;
    }
    vertex((lo + hi) * 0.5f);
    // Starts at the top right and goes counter-clockwise in local space, matching the angles
    // below, where corner 0 sweeps from 0 to 90 degrees. Changing one order without the other
    // would twist the outline.
    const Vec2 centres[4] = {{hi.x - radius, hi.y - radius},
                             {lo.x + radius, hi.y - radius},
                             {lo.x + radius, lo.y + radius},
                             {hi.x - radius, lo.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int s = 0; s <= kCornerSteps; ++s) {
            const float a = (corner * 90.0f + s * 90.0f / kCornerSteps) * 3.14159265f / 180.0f;
            vertex(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    // Vertex 0 is the centre and the rest form the ring. The straight sides come from joining one
    // corner's last point to the next corner's first, and the modulo closes the outline: with 36
    // points the last triangle is {0, 36, 1}.
    const int ring = static_cast<int>(vertices_.size()) - 1;
    for (int i = 0; i < ring; ++i) indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % ring});
}

// Appends an ellipse as a fan around its centre, with the same need for empty buffers as
// RoundedFan. With 48 segments the outline strays inwards by about 0.2 percent of the radius,
// under half a pixel at 200 pixels.
void SceneRenderer::EllipseFan(const Affine& m, Vec2 lo, Vec2 hi, SDL_Color color) {
    constexpr int kSteps = 48;
    const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    vertices_.push_back({ToPixel(m, centre), color, {0, 0}});
    for (int s = 0; s < kSteps; ++s) {
        const float a = s * 2.0f * 3.14159265f / kSteps;
        vertices_.push_back(
            {ToPixel(m, centre + Vec2{std::cos(a) * half.x, std::sin(a) * half.y}), color, {0, 0}});
    }
    for (int i = 0; i < kSteps; ++i)
        indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % kSteps});
}

// Picks the cheapest way to fill a shape: a plain fill when upright, flat and sharp, the panel
// cache when upright, flat and rounded, and triangles for turned or shaded ones. A flat shade is
// sampled once, so it must give one colour everywhere.
template <class Shade>
void SceneRenderer::FillShape(const Affine& m, Vec2 lo, Vec2 hi, float radius, Shade shade) {
    const Vec2 size = hi - lo;
    radius = std::min({radius, std::fabs(size.x) / 2, std::fabs(size.y) / 2});
    if (radius <= 0.5f && Upright(m) && Flat(shade)) {
        const SDL_Color col = ToSdl(shade(0.0f, 0.0f));
        panels_.FillRect(PixelRect(m, lo, hi), col);
        return;
    }
    if (Upright(m) && Flat(shade)) {
        RoundedRect(m, lo, hi, radius, shade(0.0f, 0.0f));
        return;
    }
    vertices_.clear();
    indices_.clear();
    RoundedFan(m, lo, hi, radius, shade);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

SDL_Rect SceneRenderer::PixelRect(const Affine& m, Vec2 lo, Vec2 hi) const {
    // Corners rounded to whole pixels, so neighbouring shapes meet exactly.
    const SDL_FPoint a = ToPixel(m, {lo.x, hi.y}), b = ToPixel(m, {hi.x, lo.y});
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    // Edges at 10.4, 20.6 and 30.8 round to 10, 21 and 31, so two neighbours are 11 and 10 wide
    // with no gap. The size can come out as 0, which PanelCache ignores.
    return {x0, y0, x1 - x0, y1 - y0};
}

// For upright transforms only: the radius is scaled by m.a alone, and the panel cache paints no
// turned shapes.
void SceneRenderer::RoundedRect(const Affine& m, Vec2 lo, Vec2 hi, float radius,
                                const Color& color) {
    const int r = static_cast<int>(std::lround(radius * m.a * Screen::Main().CanvasScale()));
    panels_.Draw(PixelRect(m, lo, hi), r, 1, ToSdl(color));
}

// Draws a texture, or the part `src` of it, over a local rectangle. `c` tints it and must already
// include the fade. Upright pictures use copies, in software from a version resampled to the size
// on screen; turned ones become two triangles.
void SceneRenderer::Quad(SDL_Texture* tex, const Affine& m, Vec2 lo, Vec2 hi, const Color& c,
                         const SDL_Rect* src) {
    const SDL_Color col = ToSdl(c);
    if (tex && Upright(m) && src) {
        // Part of a texture (a text block): copied as it is.
        const SDL_FPoint a = ToPixel(m, {lo.x, hi.y}), b = ToPixel(m, {hi.x, lo.y});
        const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                            std::fabs(b.y - a.y)};
        // Colour and alpha modulation stay on a texture between draws, so they are set before each
        // copy.
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyF(renderer_, tex, src, &dst);
        return;
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex && src) {
        int tw = 1, th = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Pixels of the part become fractions of the whole texture, as the triangles below need.
        u0 = static_cast<float>(src->x) / tw;
        v0 = static_cast<float>(src->y) / th;
        u1 = static_cast<float>(src->x + src->w) / tw;
        v1 = static_cast<float>(src->y + src->h) / th;
    }
    if (tex && Upright(m)) {
        // Unrotated: the renderer's copy path is much faster than triangles,
        // above all in software.
        const SDL_FPoint a = ToPixel(m, {lo.x, hi.y}), b = ToPixel(m, {hi.x, lo.y});
        const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                            std::fabs(b.y - a.y)};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        // Blending may be left out only when both the tint's alpha and the picture are opaque.
        const bool solid = col.a == 255 && textures_.IsOpaque(tex);
        if (software_) {
            // Software scaling every frame is slow: copy a resampled picture
            // 1:1. A translucent one lands on the pixels the renderer's own
            // scaled copy would cover (it cuts the corner to whole pixels).
            const SDL_Rect whole = solid
                                       ? SDL_Rect{static_cast<int>(std::lround(dst.x)),
                                                  static_cast<int>(std::lround(dst.y)),
                                                  static_cast<int>(std::lround(dst.w)),
                                                  static_cast<int>(std::lround(dst.h))}
                                       : SDL_Rect{static_cast<int>(dst.x), static_cast<int>(dst.y),
                                                  static_cast<int>(dst.w), static_cast<int>(dst.h)};
            if (whole.w <= 0 || whole.h <= 0) return;
            const TextureCache::Copy sized = textures_.Scaled(tex, whole.w, whole.h, col);
            // CopyOpaque moves raw pixels and ignores colour modulation, so it is right only when
            // the tint is already in the copy or is white.
            const bool plain = sized.tinted || (col.r == 255 && col.g == 255 && col.b == 255);
            if (solid && plain && panels_.CopyOpaque(sized.texture, whole)) return;
            // A copy made with the tint in it must not be tinted a second time.
            const SDL_Color tint = sized.tinted ? TextureCache::kUntinted : col;
            SDL_SetTextureColorMod(sized.texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(sized.texture, tint.a);
            SDL_SetTextureBlendMode(sized.texture,
                                    solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (solid || !sized.pieces || sized.pieces->empty()) {
                SDL_RenderCopy(renderer_, sized.texture, nullptr, &whole);
                return;
            }
            // Largely clear (a frame over the pictures): the clear parts
            // would blend to nothing, only the rest is copied.
            for (const SDL_Rect& piece : *sized.pieces) {
                // Source and target have the same size, so the piece is copied without scaling,
                // shifted to where the picture begins.
                const SDL_Rect at{whole.x + piece.x, whole.y + piece.y, piece.w, piece.h};
                SDL_RenderCopy(renderer_, sized.texture, &piece, &at);
            }
            return;
        }
        SDL_SetTextureBlendMode(tex, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        return;
    }
    // Texture rows run downwards while local y runs upwards, so the top edge hi.y gets v0.
    const SDL_Vertex v[4] = {{ToPixel(m, {lo.x, hi.y}), col, {u0, v0}},
                             {ToPixel(m, {hi.x, hi.y}), col, {u1, v0}},
                             {ToPixel(m, {hi.x, lo.y}), col, {u1, v1}},
                             {ToPixel(m, {lo.x, lo.y}), col, {u0, v1}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

// Draws one kind of image: a sprite if named, else a ring if it has a thickness, else a panel with
// an optional shadow. A sprite therefore ignores the ring, shadow and corner settings, and draws
// nothing when its texture cannot be had.
void SceneRenderer::DrawImage(const View& view, const Image& image, const Affine& m) {
    const Color color = Faded(image.color);
    if (color.a <= 0.0f) return;
    Vec2 lo = view.RectMin(), hi = view.RectMax();
    if (!image.sprite.empty()) {
        SDL_Texture* tex = textures_.Get(image.sprite);
        if (!tex) return;
        if (image.preserveAspect) {
            int w = 0, h = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
            const Vec2 size = hi - lo;
            if (w > 0 && h > 0 && size.x > 0 && size.y > 0) {
                // The smaller ratio fits the whole picture inside: 200 by 100 in a 100 by 100 view
                // gives k = 0.5, a size of 100 by 50, centred with 25 free above and below.
                const float k = std::min(size.x / w, size.y / h);
                const Vec2 fit{w * k, h * k}, mid = (lo + hi) * 0.5f;
                lo = mid - fit * 0.5f;
                hi = mid + fit * 0.5f;
            }
        }
        Quad(tex, m, lo, hi, color);
        return;
    }
    if (image.ringThickness > 0) {
        Ring(image, m, lo, hi, color);
        return;
    }
    if (image.shadow > 0 && Upright(m)) {
        // A soft shadow below the panel: a rounded rectangle a little wider,
        // fading out towards its edge.
        const float px = m.a * Screen::Main().CanvasScale();
        const float grow = image.shadow * 1.05f;
        const Vec2 down{0, -image.shadow};
        // The fade is twice the growth, so it is centred on the panel's outline, moved down: half
        // lies outside and half inside. A shadow of 10 at one pixel per unit gives a growth of
        // 10.5 and a fade of 21.
        const int soft = std::max(1, static_cast<int>(std::lround(2 * grow * px)));
        const int r =
            static_cast<int>(std::lround((std::max(image.cornerRadius, 0.0f) + grow) * px));
        const Color shade{0.05f, 0.1f, 0.25f, 0.3f * color.a};
        // Under an opaque panel the shadow is never seen: it is not drawn there.
        const float corner = std::min({std::max(image.cornerRadius, 0.0f),
                                       std::fabs(hi.x - lo.x) / 2, std::fabs(hi.y - lo.y) / 2});
        // Must match the rectangle and corner that FillShape paints at the end of this method. The
        // shadow is left out beneath it, so a larger cover would leave an unpainted gap. A
        // translucent panel passes no cover, since the shadow shows through it.
        const PanelCache::Cover panel{PixelRect(m, lo, hi),
                                      static_cast<int>(std::lround(corner * px))};
        panels_.Draw(PixelRect(m, lo + down - Vec2{grow, grow}, hi + down + Vec2{grow, grow}), r,
                     soft, ToSdl(shade), ToSdl(color).a == 255 ? &panel : nullptr);
    } else if (image.shadow > 0) {
        // Turned: a few widening, fading layers below the panel.
        for (int layer = 3; layer >= 1; --layer) {
            // Growth goes from 1.05 times the shadow down to 0.35. Where all three layers overlap
            // on an opaque panel's shadow, the alpha adds up to 1 - 0.9 * 0.9 * 0.9 = 0.271, close
            // to the 0.3 of the upright one.
            const float grow = image.shadow * 0.35f * layer;
            const Vec2 down{0, -image.shadow};
            const Color shade{0.05f, 0.1f, 0.25f, 0.10f * color.a};
            FillShape(m, lo + down - Vec2{grow, grow}, hi + down + Vec2{grow, grow},
                      image.cornerRadius + grow, FlatShade{shade});
        }
    }
    FillShape(m, lo, hi, image.cornerRadius, FlatShade{color});
}

// Draws an arc as a strip with four vertices per step, from outside in: clear, solid, solid,
// clear. The outer and inner bands fade over about a pixel and so smooth the edges, which plain
// triangles would leave jagged.
void SceneRenderer::Ring(const Image& image, const Affine& m, Vec2 lo, Vec2 hi,
                         const Color& color) {
    const float fill = std::clamp(image.ringFill, 0.0f, 1.0f);
    const float outer = std::min(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)) / 2;
    // A thickness of the outer radius or more makes a full sector without an inner edge; its
    // middle is then drawn solid instead of faded.
    const float inner = std::max(0.0f, outer - image.ringThickness);
    const float pixel = m.a * Screen::Main().CanvasScale();
    if (fill <= 0 || outer <= 0 || pixel <= 0) return;
    // One pixel in the view's units: the fade outside each edge.
    const float fade = 1.0f / std::fabs(pixel);
    const Vec2 centre = (lo + hi) * 0.5f;
    // The clear end keeps the same red, green and blue, so the fade changes only the alpha and
    // does not darken towards black.
    const SDL_Color solid = ToSdl(color), clear{solid.r, solid.g, solid.b, 0};
    // Clockwise from the start angle, where 0 is straight up.
    const int steps = std::max(2, static_cast<int>(std::ceil(96 * fill)));
    // The sine is used for x and the cosine for y below, so angle 0 points up and 90 degrees to
    // the right.
    const float start = image.ringStart * 3.14159265f / 180.0f, sweep = fill * 2 * 3.14159265f;
    vertices_.clear();
    indices_.clear();
    for (int s = 0; s <= steps; ++s) {
        const float a = start + sweep * s / steps;
        const Vec2 d{std::sin(a), std::cos(a)};
        vertices_.push_back({ToPixel(m, centre + d * (outer + fade * 0.5f)), clear, {0, 0}});
        vertices_.push_back({ToPixel(m, centre + d * (outer - fade * 0.5f)), solid, {0, 0}});
        vertices_.push_back(
            {ToPixel(m, centre + d * std::min(inner + fade * 0.5f, outer)), solid, {0, 0}});
        // The limits here and above stop the inner edge from crossing the outer one on very thin
        // rings, or passing the centre on full sectors.
        vertices_.push_back({ToPixel(m, centre + d * std::max(inner - fade * 0.5f, 0.0f)),
                             inner > 0 ? clear : solid,
                             {0, 0}});
        if (s == 0) continue;
        // First vertices of the previous and the current step. For s = 1 they are 0 and 4, and the
        // outer band becomes the triangles (0, 4, 5) and (0, 5, 1).
        const int b = 4 * (s - 1), n = 4 * s;
        for (int band = 0; band < 3; ++band)
            indices_.insert(indices_.end(), {b + band, n + band, n + band + 1, b + band,
                                             n + band + 1, b + band + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// Draws a gradient, when upright from a texture kept per Gradient object and repainted when its
// size or look changes. The group fade is applied at copy time, so fading a screen in or out
// repaints nothing.
void SceneRenderer::DrawGradient(const View& view, const Gradient& g, const Affine& m) {
    const Vec2 lo = view.RectMin(), hi = view.RectMax();
    if (!Upright(m)) {
        FillShape(m, lo, hi, g.cornerRadius, [&](float u, float v) { return Faded(g.At(u, v)); });
        return;
    }
    // Upright gradients are painted once into a texture of their size on
    // screen and then copied: a full-screen gradient of triangles costs a
    // software renderer several frames' worth of time.
    const SDL_FPoint a = ToPixel(m, {lo.x, hi.y}), b = ToPixel(m, {hi.x, lo.y});
    const int w = static_cast<int>(std::lround(b.x - a.x));
    const int h = static_cast<int>(std::lround(b.y - a.y));
    // Nothing to fill: an empty progress bar's fill has no width.
    if (w <= 0 || h <= 0) return;
    const float radius =
        std::min({g.cornerRadius * m.a * Screen::Main().CanvasScale(), w / 2.0f, h / 2.0f});
    // A first use creates an entry without a texture, which makes the test below paint it. As the
    // key is an address, a new gradient in an old one's place is also caught by comparing the
    // values.
    GradientEntry& e = gradients_[&g];
    e.lastUsed = frame_;
    if (!e.texture || e.w != w || e.h != h || e.from != g.from || e.to != g.to ||
        e.angle != g.angle || e.radius != radius) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e = GradientEntry{
            PaintGradient(g, w, h, radius), w, h, g.from, g.to, g.angle, radius, frame_};
    }
    // Painting is tried again the next time the gradient is drawn, as the entry still has no
    // texture.
    if (!e.texture) return;
    const SDL_FRect dst{a.x, a.y, static_cast<float>(w), static_cast<float>(h)};
    const Uint8 alpha = static_cast<Uint8>(std::lround(alpha_ * 255));
    // An opaque gradient (a screen's background) is copied without blending,
    // which the software renderer does several times faster.
    const bool opaque = alpha == 255 && radius <= 0.5f && g.from.a >= 1.0f && g.to.a >= 1.0f;
    // On the owned software surface it goes straight there (where the
    // renderer would put it: at the corner cut to whole pixels).
    if (opaque &&
        panels_.CopyOpaque(e.texture, {static_cast<int>(dst.x), static_cast<int>(dst.y), w, h}))
        return;
    // The same texture can be opaque in one frame and fading in the next, so its blend mode is set
    // before each copy.
    SDL_SetTextureBlendMode(e.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(e.texture, alpha);
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

// Paints a gradient pixel by pixel at its size on screen, `radius` being in pixels. Returns
// nullptr above 4096 * 4096 pixels or when SDL cannot make the surface or texture; otherwise the
// caller owns the texture.
SDL_Texture* SceneRenderer::PaintGradient(const Gradient& g, int w, int h, float radius) {
    if (static_cast<long>(w) * h > 4096L * 4096L) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 is the top, but v counts from the bottom, so v is turned over: with h = 100
            // the first row reads 0.995.
            Color c = g.At((x + 0.5f) / w, 1.0f - (y + 0.5f) / h);
            if (radius > 0.5f) {
                // Distance outside the rounded corner, for a soft edge.
                const float cx = std::clamp(x + 0.5f, radius, w - radius),
                            cy = std::clamp(y + 0.5f, radius, h - radius);
                // Measured from the nearest point of the rectangle inset by the radius. With
                // radius 10, a pixel halfway along the left side has d = 9.5 and full alpha, while
                // the corner pixel has d of about 13.4 and none.
                const float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) +
                                          (y + 0.5f - cy) * (y + 0.5f - cy));
                c.a *= std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            }
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.R8(), c.G8(), c.B8(), c.A8());
        }
    // In software a streaming texture's pixels can be read back for a
    // straight copy.
    SDL_Texture* t = software_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STREAMING, w, h)
                               : SDL_CreateTextureFromSurface(renderer_, s);
    // If the pixels cannot be written, an ordinary texture takes over. CopyOpaque refuses that
    // kind, and DrawGradient falls back to the renderer's copy.
    if (t && software_ && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = SDL_CreateTextureFromSurface(renderer_, s);
    }
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Has the text rendered at its size in pixels and places the resulting block in the view. Texts
// that are empty, clear or scaled to almost nothing are skipped.
void SceneRenderer::DrawText(const View& view, const Text& text, const Affine& m) {
    if (text.GetText().empty() || text.color.a <= 0) return;
    // Pixels per local unit, from the canvas scale and the view's own scale.
    const Vec2 k = m.ScaleFactors();
    const float ppu = Screen::Main().CanvasScale() * k.y;
    if (ppu <= 0.01f) return;
    const Vec2 lo = view.RectMin(), hi = view.RectMax();
    const int box = static_cast<int>((hi.x - lo.x) * Screen::Main().CanvasScale() * k.x);
    TextRenderer::Block b = texts_.Render(text, ppu, box);
    if (!b.texture) return;
    // Back from pixels to local units, since Quad applies the matrix again: at a canvas scale of 2
    // and a view scale of 1, a block 300 pixels wide is 150 units.
    const float w = b.width / (Screen::Main().CanvasScale() * k.x), h = b.height / ppu;
    const Vec2 at = TextLayout::BlockTopLeft(text, lo, hi, {w, h});
    const SDL_Rect used{0, 0, b.width, b.height};
    // `at` is the top left corner, so the block extends down to at.y - h. The white tint leaves
    // the texture's colours alone and adds only the group fade.
    Quad(b.texture, m, {at.x, at.y - h}, {at.x + w, at.y}, Color{1, 1, 1, alpha_}, &used);
}

// Draws all living particles of an emitter in one call, one quad each. Their positions are in
// canvas space, so no matrix is passed and the view's own turn or scale has no effect.
void SceneRenderer::DrawParticles(const ParticleEmitter& e) {
    SDL_Texture* tex = e.sprite.empty() ? dot_ : textures_.Get(e.sprite);
    vertices_.clear();
    indices_.clear();
    const float scale = Screen::Main().CanvasScale();
    for (const auto& p : e.Particles()) {
        if (!p.alive) continue;
        // The particle's age as a share of its life, which picks its size and colour. A life of 0
        // counts as the end and avoids a division by zero.
        const float t = p.life > 0 ? p.age / p.life : 1.0f;
        const float half = e.SizeAt(t) * 0.5f * scale;
        const Vec2 c = Screen::Main().CanvasToPixel(p.position);
        const SDL_Color col = ToSdl(Faded(e.ColorAt(t)));
        // Indices refer to the whole batch, so each quad's six start from its own first vertex.
        // Skipped dead particles leave no gap this way.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{c.x - half, c.y - half}, col, {0, 0}});
        vertices_.push_back({{c.x + half, c.y - half}, col, {1, 0}});
        vertices_.push_back({{c.x + half, c.y + half}, col, {1, 1}});
        vertices_.push_back({{c.x - half, c.y + half}, col, {0, 1}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!vertices_.empty())
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace twinsight
