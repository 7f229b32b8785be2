/*
 * Converts between canvas and pixel points with one scale taken from the height, which Resize
 * keeps at 1 or more so the scale is never zero.
 */
#include "platform/engine/Screen.h"

namespace twinsight {

Screen& Screen::Main() {
    static Screen instance;
    return instance;
}

void Screen::Resize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

Vec2 Screen::CanvasToPixel(Vec2 c) const {
    const float s = CanvasScale();
    // On a 1600 × 1500 screen the scale is 2, so canvas (100, 50) becomes pixel (1000, 650).
    return {c.x * s + width_ * 0.5f, height_ * 0.5f - c.y * s};
}

Vec2 Screen::PixelToCanvas(Vec2 p) const {
    const float s = CanvasScale();
    return {(p.x - width_ * 0.5f) / s, (height_ * 0.5f - p.y) / s};
}

}  // namespace twinsight
