#pragma once

#include <memory>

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
};

}  // namespace twinsight::studio
