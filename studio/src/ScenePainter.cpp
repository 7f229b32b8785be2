/*
 * Builds a picture in layers: the background, then the objects in list order, then the dusk wash
 * over both. A full paint starts from a copy of the background, while a partial one restores it
 * inside clipped boxes and repeats the later steps there, so `out` must already hold a whole
 * picture.
 */
#include "ScenePainter.h"

#include <cmath>

#include "ObjectPainter.h"
#include "ThemePainter.h"

namespace twinsight::studio {

std::unique_ptr<Picture> ScenePainter::PaintBackground(const Scene& scene) {
    auto picture = std::make_unique<Picture>(scene.width, scene.height);
    ThemePainter::PaintBackground(picture->Context().get(), scene);
    return picture;
}

void ScenePainter::Paint(const Scene& scene, const Picture& background, Picture& out) {
    out.CopyFrom(background);
    {
        const CairoContext cr = out.Context();
        for (const SceneObject& o : scene.objects) ObjectPainter::Paint(cr.get(), o);
        ThemePainter::PaintDusk(cr.get(), scene);
    }
    cairo_surface_flush(out.Surface());
}

void ScenePainter::PaintRegions(const Scene& scene, const Picture& background,
                                const std::vector<Box>& regions, Picture& out) {
    {
        const CairoContext cr = out.Context();
        for (const Box& region : regions) {
            // Whole pixels, so the clip cuts no pixel in part. Cairo blends a
            // clipped paint a shade differently (at most a few levels of a
            // channel), so the repainted pixels stay inside the region.
            Box clip{std::floor(region.x0), std::floor(region.y0), std::ceil(region.x1),
                     std::ceil(region.y1)};
            // cairo_clip can only shrink the current clip, so without this save and its restore
            // the second region would be cut down to its overlap with the first.
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), clip.x0, clip.y0, clip.Width(), clip.Height());
            cairo_clip(cr.get());
            cairo_set_source_surface(cr.get(), background.Surface(), 0, 0);
            // SOURCE replaces the old pixels instead of blending with them; OVER must be back
            // before the objects are painted.
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr.get());
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
            for (const SceneObject& o : scene.objects)
                if (o.visible && o.Bounds().Intersects(clip, 1)) ObjectPainter::Paint(cr.get(), o);
            ThemePainter::PaintDusk(cr.get(), scene);
            cairo_restore(cr.get());
        }
    }
    cairo_surface_flush(out.Surface());
}

}  // namespace twinsight::studio
