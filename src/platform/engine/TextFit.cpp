/*
 * Walks a view tree and reports texts whose laid-out ink leaves their own rectangle or is cut by a
 * view around them. Walk carries the transform, the fade and two areas down the tree: Clip, the
 * part of the screen where something can be seen at all, and Cut, the edges that count as cutting
 * a text, with the view behind them on each axis. One TextLayout measures the ink in pixels from
 * the text block's top left, and PixelBounds brings rectangles into screen pixels for comparison.
 * When SdlSystem did not start, the result is empty.
 */
#include "platform/engine/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/SdlSystem.h"
#include "platform/render/TextLayout.h"

namespace twinsight {

namespace {
// Tenths of a pixel, enough to read and to compare.
std::string Pixels(float v) {
    // Expects v not to be negative, as Describe ensures: 3.26 becomes 33 tenths and prints "3.3",
    // while 2.98 rounds to 30 and prints "3".
    const long tenths = std::lround(v * 10.0f);
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}
}  // namespace

std::string TextFit::Overflow::Describe() const {
    std::string out = path + ": \"" + text + "\" " +
                      (cutBy.empty() ? std::string("leaves its rectangle") : "is cut by " + cutBy) +
                      " by";
    const std::pair<float, const char*> edges[] = {
        {left, "left"}, {right, "right"}, {top, "top"}, {bottom, "bottom"}};
    bool first = true;
    for (const auto& [by, edge] : edges) {
        if (by <= 0) continue;
        out += (first ? " " : ", ") + Pixels(by) + " px " + edge;
        first = false;
    }
    return out;
}

TextFit::Clip TextFit::PixelBounds(const Affine& m, Vec2 lo, Vec2 hi) {
    const Screen& screen = Screen::Main();
    Clip bounds{1e9f, 1e9f, -1e9f, -1e9f};
    // All four corners are taken because a rotated rectangle may reach furthest at any of them.
    // The first corner replaces the inverted start values.
    for (const Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) {
        const Vec2 p = screen.CanvasToPixel(m.Apply(corner));
        bounds.x0 = std::min(bounds.x0, p.x);
        bounds.y0 = std::min(bounds.y0, p.y);
        bounds.x1 = std::max(bounds.x1, p.x);
        bounds.y1 = std::max(bounds.y1, p.y);
    }
    return bounds;
}

TextFit::TextFit() : layout_(std::make_unique<TextLayout>()) {
    started_ = SdlSystem::Start();
}

TextFit::~TextFit() {
    // The fonts close before the font library may stop.
    layout_.reset();
    if (started_) SdlSystem::Stop();
}

std::vector<TextFit::Overflow> TextFit::Overflows(float tolerance) {
    std::vector<Overflow> out = Overflows(*Scenes::Main().Root(), tolerance);
    std::vector<Overflow> kept = Overflows(*Scenes::Main().PersistentRoot(), tolerance);
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
}

std::vector<TextFit::Overflow> TextFit::Overflows(View& root, float tolerance) {
    std::vector<Overflow> out;
    if (!started_) return out;
    const Screen& screen = Screen::Main();
    const float w = static_cast<float>(screen.Width()), h = static_cast<float>(screen.Height());
    // The cut starts far beyond the screen and names no view, so a text that merely runs off the
    // screen is not reported as cut.
    Walk(root, Affine{}, 1.0f, Clip{0, 0, w, h}, Cut{-1e9f, 1e9f, -1e9f, 1e9f}, tolerance, out);
    return out;
}

void TextFit::Walk(View& view, const Affine& parent, float alpha, Clip clip, Cut cut,
                   float tolerance, std::vector<Overflow>& out) {
    // The same views the renderer draws, with the same transforms.
    if (!view.ActiveSelf() || view.HiddenSelf()) return;
    const Affine m = view.Parent() ? parent * view.LocalToParent() : parent;
    const Screen& screen = Screen::Main();
    const Vec2 lo = view.RectMin(), hi = view.RectMax();
    const Clip own = PixelBounds(m, lo, hi);
    const bool seen = own.x0 < clip.x1 && own.x1 > clip.x0 && own.y0 < clip.y1 && own.y1 > clip.y0;
    bool clips = false, cutsX = false, cutsY = false;
    for (size_t i = 0; i < view.ComponentCount(); ++i) {
        Component* c = view.ComponentAt(i);
        if (!c->Enabled()) continue;
        // This loop finishes before any text is measured, so a GroupAlpha listed after a Text
        // still fades it.
        if (auto* g = dynamic_cast<GroupAlpha*>(c)) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (!c->ClipsChildren()) continue;
        clips = true;
        // A list's rows move along it; only its sides cut.
        if (auto* list = dynamic_cast<ScrollView*>(c)) {
            (list->horizontal ? cutsY : cutsX) = true;
        } else if (dynamic_cast<PagingScrollView*>(c)) {
            cutsY = true;
        } else {
            cutsX = cutsY = true;
        }
    }
    if (alpha <= 0.002f) return;
    // A view outside the clip skips only its own texts; its children may lie outside its rectangle
    // and are still walked.
    for (size_t i = 0; i < view.ComponentCount() && seen; ++i) {
        auto* text = dynamic_cast<Text*>(view.ComponentAt(i));
        if (!text || !text->Enabled() || text->GetText().empty() || text->color.a <= 0) continue;
        // Laid out as SceneRenderer::DrawText lays it out.
        const Vec2 k = m.ScaleFactors();
        const float ppu = screen.CanvasScale() * k.y, ppx = screen.CanvasScale() * k.x;
        if (ppu <= 0.01f || ppx <= 0.01f) continue;
        const int box = static_cast<int>((hi.x - lo.x) * ppx);
        if (!layout_->Lay(*text, TextLayout::PixelSize(*text, ppu), box,
                          TextLayout::OutlinePixels(*text, ppu)))
            continue;
        const TextLayout::Box& ink = layout_->Ink();
        if (ink.Empty()) continue;
        const Vec2 at = TextLayout::BlockTopLeft(*text, lo, hi,
                                                 {static_cast<float>(layout_->Width()) / ppx,
                                                  static_cast<float>(layout_->Height()) / ppu});
        // How far the ink passes each edge, in pixels of the screen.
        Overflow o;
        // With lo.x 0, at.x -10, ppx 2 and ink.left -3, the ink passes the left edge by 20 + 3 =
        // 23 pixels. Canvas y grows upwards and ink rows grow downwards, hence the reversed
        // subtraction for top and bottom.
        o.left = std::max(0.0f, (lo.x - at.x) * ppx - static_cast<float>(ink.left));
        o.right = std::max(0.0f, static_cast<float>(ink.right) - (hi.x - at.x) * ppx);
        o.top = std::max(0.0f, (at.y - hi.y) * ppu - static_cast<float>(ink.top));
        o.bottom = std::max(0.0f, static_cast<float>(ink.bottom) - (at.y - lo.y) * ppu);
        if (std::max({o.left, o.right, o.top, o.bottom}) > tolerance) {
            o.path = view.Path();
            o.text = text->GetText();
            out.push_back(std::move(o));
        }
        // The ink on the screen, against what cuts it.
        const Clip inked = PixelBounds(
            m,
            {at.x + static_cast<float>(ink.left) / ppx,
             at.y - static_cast<float>(ink.bottom) / ppu},
            {at.x + static_cast<float>(ink.right) / ppx, at.y - static_cast<float>(ink.top) / ppu});
        Overflow c;
        c.left = std::max(0.0f, cut.x0 - inked.x0);
        c.right = std::max(0.0f, inked.x1 - cut.x1);
        c.top = std::max(0.0f, cut.y0 - inked.y0);
        c.bottom = std::max(0.0f, inked.y1 - cut.y1);
        const bool acrossX = std::max(c.left, c.right) > tolerance;
        const bool acrossY = std::max(c.top, c.bottom) > tolerance;
        if (acrossX || acrossY) {
            // An axis within the tolerance is cleared so that Describe names only real cuts. When
            // both axes are cut, the view across x is the one named. Its pointer is set by then,
            // because Walk moves a cut edge only together with it.
            if (!acrossX) c.left = c.right = 0;
            if (!acrossY) c.top = c.bottom = 0;
            c.cutBy = (acrossX ? cut.acrossX : cut.acrossY)->Path();
            c.path = view.Path();
            c.text = text->GetText();
            out.push_back(std::move(c));
        }
    }
    // Narrowed only after the view's own texts are checked, so a mask limits its children and not
    // itself. Once the clip is empty, nothing below can show.
    if (clips) {
        clip.x0 = std::max(clip.x0, own.x0);
        clip.y0 = std::max(clip.y0, own.y0);
        clip.x1 = std::min(clip.x1, own.x1);
        clip.y1 = std::min(clip.y1, own.y1);
        if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    }
    // A view is named only when it tightens the cut: inside a mask spanning 0 to 300, one spanning
    // -50 to 400 changes nothing and the outer one stays named.
    if (cutsX && (own.x0 > cut.x0 || own.x1 < cut.x1)) {
        cut.x0 = std::max(cut.x0, own.x0);
        cut.x1 = std::min(cut.x1, own.x1);
        cut.acrossX = &view;
    }
    if (cutsY && (own.y0 > cut.y0 || own.y1 < cut.y1)) {
        cut.y0 = std::max(cut.y0, own.y0);
        cut.y1 = std::min(cut.y1, own.y1);
        cut.acrossY = &view;
    }
    // Clip and cut go down by value, so what one child narrows does not reach its siblings.
    for (size_t i = 0; i < view.ChildCount(); ++i)
        Walk(*view.Child(i), m, alpha, clip, cut, tolerance, out);
}

}  // namespace twinsight
