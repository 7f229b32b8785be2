#pragma once

#include <cairo.h>

#include "Scene.h"

namespace twinsight::studio {

// PropPainter draws the kinds from Kind::Skyscraper on (the street, reef,
// winter, toy room, market and garden props, and the extra props of the
// first themes) in ObjectPainter's style and unit box: ObjectPainter has
// already moved the context onto the object. Every prop uses `main` for its
// body, `accent` for one detail and `variant` to turn a small part on or
// off, which are the places the recolour, detail-colour and detail changes
// hide in.
class PropPainter {
  public:
    static void Paint(cairo_t* cr, const SceneObject& object);
};

}  // namespace twinsight::studio
