/*
 * Draws a level's two pictures at half size next to each other on a white sheet, outlines the
 * zones on both, and saves the sheet as PNG. Each picture is first copied into a Cairo surface.
 * The zones are then drawn in the picture's own pixel units, because the half scale is already set
 * on the context.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "CairoDeleter.h"

namespace twinsight::studio {

namespace {
// Cairo needs the flush before its pixels are written directly and the mark-dirty call after, or
// it may use stale content. Rows are addressed by stride, which can be more than four bytes times
// the width.
CairoSurface ToSurface(const RgbImage& img) {
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height));
    cairo_surface_t* s = surface.get();
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
            // RGB24 keeps a pixel in one 32-bit word with red in bits 16 to 23 and blue lowest.
            uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4) = v;
        }
    cairo_surface_mark_dirty(s);
    return surface;
}
}  // namespace

bool ContactSheet::Write(const RgbImage& first, const RgbImage& second, const LevelData& data,
                         const std::filesystem::path& png, std::string& error) {
    const double scale = 0.5;
    int w = static_cast<int>(first.width * scale), h = static_cast<int>(first.height * scale);
    const CairoSurface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * 2 + 10, h));
    const CairoContext context(cairo_create(sheet.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const RgbImage* pictures[2] = {&first, &second};
    for (int side = 0; side < 2; ++side) {
        const CairoSurface s = ToSurface(*pictures[side]);
        cairo_save(cr);
        cairo_translate(cr, side * (w + 10), 0);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
        for (const Zone& z : data.zones) {
            cairo_save(cr);
            // Zone centres are fractions of the picture with y counted upwards, while Cairo counts
            // downwards.
            cairo_translate(cr, z.x * first.width, (1 - z.y) * first.height);
            // Rotation is in half turns, counter-clockwise: 0.25 means 45 degrees. Cairo turns
            // clockwise for positive angles, hence the minus.
            cairo_rotate(cr, -z.rotation * M_PI);
            double hw = z.width * first.width * 0.5, hh = z.height * first.height * 0.5;
            if (z.IsRectangle()) {
                cairo_rectangle(cr, -hw, -hh, 2 * hw, 2 * hh);
            } else {
                // The stretch that makes the circle an ellipse is undone before stroking, so the
                // line keeps an even width.
                cairo_save(cr);
                cairo_scale(cr, hw, hh);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
            }
            const double colours[3][3] = {{0.1, 0.8, 0.2}, {1, 0.6, 0}, {0.9, 0.1, 0.1}};
            const double* c = colours[std::clamp(z.difficulty, 0, 2)];
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    cairo_status_t st = cairo_surface_write_to_png(sheet.get(), png.string().c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + png.string() + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace twinsight::studio
