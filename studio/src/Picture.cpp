/*
 * Keeps a level picture's pixels in a Cairo image surface and reads them back directly, flushing
 * Cairo's pending drawing before each raw access.
 */
#include "Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace twinsight::studio {

Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {}

void Picture::CopyFrom(const Picture& other) {
    cairo_surface_flush(other.surface_.get());
    cairo_surface_flush(surface_.get());
    // The byte count comes from this picture's stride and height, which is why both sizes must
    // match.
    std::memcpy(cairo_image_surface_get_data(surface_.get()),
                cairo_image_surface_get_data(other.surface_.get()),
                static_cast<size_t>(Stride()) * height_);
    // Cairo has to be told that the pixels changed without its drawing calls.
    cairo_surface_mark_dirty(surface_.get());
}

int Picture::Stride() const {
    return cairo_image_surface_get_stride(surface_.get());
}

const uint8_t* Picture::Data() const {
    cairo_surface_flush(surface_.get());
    return cairo_image_surface_get_data(surface_.get());
}

int Picture::DiffAt(const Picture& other, int x, int y) const {
    const uint8_t* a = Data() + static_cast<size_t>(y) * Stride() + x * 4;
    const uint8_t* b = other.Data() + static_cast<size_t>(y) * other.Stride() + x * 4;
    // The fourth byte is unused in RGB24 and stays out of the comparison.
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace twinsight::studio
