#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/Mask.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
SDL_Color ToSdl(const Color& c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }
constexpr int kCornerSteps = 8;

SDL_Texture* MakeDot(SDL_Renderer* r) {
    const int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            const Uint8 alpha = static_cast<Uint8>(std::pow(a, 0.7f) * 255);
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, alpha);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer) {
    dot_ = MakeDot(renderer);
    vertices_.reserve(1024);
    indices_.reserve(2048);
}

SceneRenderer::~SceneRenderer() {
    if (dot_) SDL_DestroyTexture(dot_);
}

SDL_FPoint SceneRenderer::ToPixel(const Affine& m, Vec2 local) const {
    const Vec2 p = Screen::Main().CanvasToPixel(m.Apply(local));
    return {p.x, p.y};
}

void SceneRenderer::DrawFrame() {
    drawn_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0x55, 0xA9, 0xFF, 255);
    SDL_RenderClear(renderer_);
    Scenes& scenes = Scenes::Main();
    DrawView(*scenes.Root(), Affine{}, nullptr);
    DrawView(*scenes.PersistentRoot(), Affine{}, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    texts_.EndFrame();
}

void SceneRenderer::DrawView(View& view, const Affine& parent, const SDL_Rect* clip) {
    if (!view.ActiveSelf()) return;
    const Affine m = view.Parent() ? parent * view.LocalToParent() : parent;
    ++drawn_;
    bool clips = false;
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        Component* c = view.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c)) DrawImage(view, *img, m);
        else if (auto* g = dynamic_cast<Gradient*>(c)) DrawGradient(view, *g, m);
        else if (auto* t = dynamic_cast<Text*>(c)) DrawText(view, *t, m);
        else if (auto* e = dynamic_cast<ParticleEmitter*>(c)) DrawParticles(*e);
        else if (dynamic_cast<ScrollView*>(c) || dynamic_cast<PagingScrollView*>(c) || dynamic_cast<Mask*>(c))
            clips = true;
    }
    SDL_Rect own{};
    const SDL_Rect* childClip = clip;
    if (clips) {
        // The view's bounds on screen, within the clip already in force.
        const Vec2 lo = view.RectMin(), hi = view.RectMax();
        const SDL_FPoint c[4] = {ToPixel(m, lo), ToPixel(m, {hi.x, lo.y}), ToPixel(m, hi), ToPixel(m, {lo.x, hi.y})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const auto& p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        own = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
               static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))};
        if (clip) SDL_IntersectRect(&own, clip, &own);
        childClip = &own;
        SDL_RenderSetClipRect(renderer_, childClip);
    }
    for (size_t i = 0; i < view.ChildCount(); ++i) DrawView(*view.Child(i), m, childClip);
    if (clips) SDL_RenderSetClipRect(renderer_, clip);
}

template <class Shade>
void SceneRenderer::FillShape(const Affine& m, Vec2 lo, Vec2 hi, float radius, Shade shade) {
    vertices_.clear();
    indices_.clear();
    const Vec2 size = hi - lo;
    auto vertex = [&](Vec2 p) {
        const float u = size.x != 0 ? (p.x - lo.x) / size.x : 0.5f;
        const float v = size.y != 0 ? (p.y - lo.y) / size.y : 0.5f;
        vertices_.push_back({ToPixel(m, p), ToSdl(shade(u, v)), {0, 0}});
    };
    radius = std::min({radius, std::fabs(size.x) / 2, std::fabs(size.y) / 2});
    if (radius <= 0.5f) {
        vertex(lo);
        vertex({hi.x, lo.y});
        vertex(hi);
        vertex({lo.x, hi.y});
        indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    } else {
        vertex((lo + hi) * 0.5f);
        const Vec2 centres[4] = {{hi.x - radius, hi.y - radius}, {lo.x + radius, hi.y - radius},
                                 {lo.x + radius, lo.y + radius}, {hi.x - radius, lo.y + radius}};
        for (int corner = 0; corner < 4; ++corner)
            for (int s = 0; s <= kCornerSteps; ++s) {
                const float a = (corner * 90.0f + s * 90.0f / kCornerSteps) * 3.14159265f / 180.0f;
                vertex(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
            }
        const int ring = static_cast<int>(vertices_.size()) - 1;
        for (int i = 0; i < ring; ++i) indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % ring});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void SceneRenderer::Quad(SDL_Texture* tex, const Affine& m, Vec2 lo, Vec2 hi, const Color& c, float u0, float v0,
                         float u1, float v1) {
    const SDL_Color col = ToSdl(c);
    const SDL_Vertex v[4] = {{ToPixel(m, {lo.x, hi.y}), col, {u0, v0}},
                             {ToPixel(m, {hi.x, hi.y}), col, {u1, v0}},
                             {ToPixel(m, {hi.x, lo.y}), col, {u1, v1}},
                             {ToPixel(m, {lo.x, lo.y}), col, {u0, v1}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SceneRenderer::DrawImage(const View& view, const Image& image, const Affine& m) {
    if (image.color.a <= 0.0f) return;
    Vec2 lo = view.RectMin(), hi = view.RectMax();
    if (!image.sprite.empty()) {
        SDL_Texture* tex = textures_.Get(image.sprite);
        if (!tex) return;
        if (image.preserveAspect) {
            int w = 0, h = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
            const Vec2 size = hi - lo;
            if (w > 0 && h > 0 && size.x > 0 && size.y > 0) {
                const float k = std::min(size.x / w, size.y / h);
                const Vec2 fit{w * k, h * k}, mid = (lo + hi) * 0.5f;
                lo = mid - fit * 0.5f;
                hi = mid + fit * 0.5f;
            }
        }
        Quad(tex, m, lo, hi, image.color);
        return;
    }
    if (image.shadow > 0) {
        // A soft shadow: a few widening, fading layers below the panel.
        for (int layer = 3; layer >= 1; --layer) {
            const float grow = image.shadow * 0.35f * layer;
            const Vec2 down{0, -image.shadow};
            const Color shade{0.05f, 0.1f, 0.25f, 0.10f * image.color.a};
            FillShape(m, lo + down - Vec2{grow, grow}, hi + down + Vec2{grow, grow}, image.cornerRadius + grow,
                      [&](float, float) { return shade; });
        }
    }
    FillShape(m, lo, hi, image.cornerRadius, [&](float, float) { return image.color; });
}

void SceneRenderer::DrawGradient(const View& view, const Gradient& g, const Affine& m) {
    FillShape(m, view.RectMin(), view.RectMax(), g.cornerRadius, [&](float u, float v) { return g.At(u, v); });
}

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
    const float w = b.width / (Screen::Main().CanvasScale() * k.x), h = b.height / ppu;
    float x0 = lo.x;
    if (text.align == Text::Align::Center) x0 = (lo.x + hi.x - w) / 2;
    if (text.align == Text::Align::Right) x0 = hi.x - w;
    float y1 = hi.y;
    if (text.valign == Text::VAlign::Middle) y1 = (lo.y + hi.y + h) / 2;
    if (text.valign == Text::VAlign::Bottom) y1 = lo.y + h;
    Quad(b.texture, m, {x0, y1 - h}, {x0 + w, y1}, Color{1, 1, 1, 1});
}

void SceneRenderer::DrawParticles(const ParticleEmitter& e) {
    SDL_Texture* tex = e.sprite.empty() ? dot_ : textures_.Get(e.sprite);
    vertices_.clear();
    indices_.clear();
    const float scale = Screen::Main().CanvasScale();
    for (const auto& p : e.Particles()) {
        if (!p.alive) continue;
        const float t = p.life > 0 ? p.age / p.life : 1.0f;
        const float half = e.SizeAt(t) * 0.5f * scale;
        const Vec2 c = Screen::Main().CanvasToPixel(p.position);
        const SDL_Color col = ToSdl(e.ColorAt(t));
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{c.x - half, c.y - half}, col, {0, 0}});
        vertices_.push_back({{c.x + half, c.y - half}, col, {1, 0}});
        vertices_.push_back({{c.x + half, c.y + half}, col, {1, 1}});
        vertices_.push_back({{c.x - half, c.y + half}, col, {0, 1}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!vertices_.empty())
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
}

}  // namespace twinsight
