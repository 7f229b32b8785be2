#pragma once

#include <cairo.h>

#include <cstdint>

namespace twinsight::studio {

// Picture owns one opaque Cairo image surface (32-bit, BGRX in memory on
// little-endian machines) and gives the painters a context for it. It is
// the in-memory form of a level picture before JPEG compression.
class Picture {
  public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A new picture with the same pixels.
    Picture* Copy() const;
    // Replaces this picture's pixels by `other`'s (same size required).
    void CopyFrom(const Picture& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const;
    const uint8_t* Data() const;
    cairo_surface_t* Surface() const { return surface_; }
    // A drawing context for the picture; the caller destroys it.
    cairo_t* Context() const { return cairo_create(surface_); }
    // Largest channel difference of the pixel at (x, y) against `other`.
    int DiffAt(const Picture& other, int x, int y) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
};

}  // namespace twinsight::studio
