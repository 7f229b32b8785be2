#pragma once

#include <cairo.h>

#include <cstdint>

#include "CairoDeleter.h"

namespace twinsight::studio {

// Picture owns one opaque Cairo image surface (32-bit, BGRX in memory on
// little-endian machines) and gives the painters a context for it. It is
// the in-memory form of a level picture before JPEG compression.
class Picture {
  public:
    Picture(int width, int height);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Replaces this picture's pixels by `other`'s (same size required).
    void CopyFrom(const Picture& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const;
    const uint8_t* Data() const;
    cairo_surface_t* Surface() const { return surface_.get(); }
    // A new drawing context for the picture.
    CairoContext Context() const { return CairoContext(cairo_create(surface_.get())); }
    // Largest channel difference of the pixel at (x, y) against `other`.
    int DiffAt(const Picture& other, int x, int y) const;

  private:
    int width_, height_;
    CairoSurface surface_;
};

}  // namespace twinsight::studio
