/*
 * Paints a scene in layers: a copied background, the objects in list order, then the dusk pass.
 */
#include "ScenePainter.h"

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
        // Scoped so that the context is gone before the finished surface is flushed.
        const CairoContext cr = out.Context();
        for (const SceneObject& o : scene.objects) ObjectPainter::Paint(cr.get(), o);
        ThemePainter::PaintDusk(cr.get(), scene);
    }
    cairo_surface_flush(out.Surface());
}

}  // namespace twinsight::studio
