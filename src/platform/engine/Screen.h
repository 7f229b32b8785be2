#pragma once

#include "platform/engine/Vector.h"

namespace twinsight {

// The screen (window or off-screen surface) and the three spaces on it.
// Canvas: a reference resolution of 1334 × 750 layout units scaled to the
// screen height, so it is 750 units high and as wide as the aspect asks, but
// never narrower than 1000 units (4:3): a screen narrower than that (a
// near-square window, 1:1) shows the 4:3 canvas scaled to its width, with
// more room above and below. Origin in the centre, y up. World: one world
// unit is 75 canvas units (an orthographic camera of size 5 on a screen of
// 4:3 or wider), origin in the centre, y up. Pixels: origin top-left, y down.
class Screen {
  public:
    static constexpr float kReferenceWidth = 1334.0f;
    static constexpr float kReferenceHeight = 750.0f;
    static constexpr float kMinimumCanvasWidth = 1000.0f;
    static constexpr float kOrthographicSize = 5.0f;
    static constexpr float kCanvasPerWorld = kReferenceHeight / (2.0f * kOrthographicSize);

    static Screen& Main();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sizes below 1 pixel are taken as 1.
    void Resize(int width, int height);
    // Pixels per canvas unit.
    float CanvasScale() const {
        const float byHeight = static_cast<float>(height_) / kReferenceHeight;
        const float byWidth = static_cast<float>(width_) / kMinimumCanvasWidth;
        return byWidth < byHeight ? byWidth : byHeight;
    }
    Vec2 CanvasSize() const {
        const float s = CanvasScale();
        return {static_cast<float>(width_) / s, static_cast<float>(height_) / s};
    }
    // Width / height of the screen.
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    static Vec2 CanvasToWorld(Vec2 c) { return c / kCanvasPerWorld; }
    static Vec2 WorldToCanvas(Vec2 w) { return w * kCanvasPerWorld; }
    Vec2 CanvasToPixel(Vec2 c) const;
    Vec2 PixelToCanvas(Vec2 p) const;
    Vec2 WorldToPixel(Vec2 w) const { return CanvasToPixel(WorldToCanvas(w)); }
    Vec2 PixelToWorld(Vec2 p) const { return CanvasToWorld(PixelToCanvas(p)); }

  private:
    int width_ = 1334;
    int height_ = 750;
};

}  // namespace twinsight
