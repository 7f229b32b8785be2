#include "ScenePainter.h"

#include "ObjectPainter.h"
#include "ThemePainter.h"

namespace twinsight::studio {

std::unique_ptr<Picture> ScenePainter::PaintBackground(const Scene& scene) {
    auto picture = std::make_unique<Picture>(scene.width, scene.height);
    cairo_t* cr = picture->Context();
    ThemePainter::PaintBackground(cr, scene);
    cairo_destroy(cr);
    return picture;
}

void ScenePainter::Paint(const Scene& scene, const Picture& background, Picture& out) {
    out.CopyFrom(background);
    cairo_t* cr = out.Context();
    for (const SceneObject& o : scene.objects) ObjectPainter::Paint(cr, o);
    ThemePainter::PaintDusk(cr, scene);
    cairo_destroy(cr);
    cairo_surface_flush(out.Surface());
}

}  // namespace twinsight::studio
