#pragma once

#include <cairo.h>

#include "Scene.h"

namespace twinsight::studio {

// ObjectPainter draws one SceneObject with Cairo in the house style:
// rounded shapes, a soft vertical shade, a darker outline, a highlight and
// a contact shadow. Each kind is drawn in a unit box (height 1, width the
// kind's aspect, centred on the origin) that the painter maps onto the
// object's place, size, angle and mirror.
class ObjectPainter {
  public:
    static void Paint(cairo_t* cr, const SceneObject& object);
};

}  // namespace twinsight::studio
