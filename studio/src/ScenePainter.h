#pragma once

#include <memory>
#include <vector>

#include "Picture.h"
#include "Scene.h"

namespace twinsight::studio {

// ScenePainter turns a Scene into pixels: the theme's background, every
// visible object far to near, then the version's light. The background is
// painted once per level and shared by both pictures, which keeps them
// identical wherever no difference was made.
class ScenePainter {
  public:
    static std::unique_ptr<Picture> PaintBackground(const Scene& scene);
    // Paints `scene` over a copy of `background` into `out`.
    static void Paint(const Scene& scene, const Picture& background, Picture& out);
    // Repaints `scene` only inside `regions` of `out` (which holds another
    // painting of the same background): background, the objects reaching
    // into each region, the light. Inside them the pixels are those Paint
    // gives, give or take a few levels of a channel; outside they stay as
    // they were.
    static void PaintRegions(const Scene& scene, const Picture& background,
                             const std::vector<Box>& regions, Picture& out);
};

}  // namespace twinsight::studio
