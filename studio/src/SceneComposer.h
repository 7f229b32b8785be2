#pragma once

#include <optional>
#include <vector>

#include "Rng.h"
#include "Scene.h"

namespace twinsight::studio {

// SceneComposer decides what a picture shows: which objects of its theme,
// where, how big (nearer is bigger) and in which colours, then orders them
// far to near for painting. The same generator gives the same scene.
class SceneComposer {
  public:
    static Scene Compose(Theme theme, bool dusk, int width, int height, Rng& rng);

    // A new object of the scene's theme at a free place: its box stays
    // inside the picture and clear of `avoid` (grown by `margin`), and
    // overlaps the scene's objects little. Used by the "add" difference.
    static std::optional<SceneObject> PlaceNew(const Scene& scene, Rng& rng,
                                               const std::vector<Box>& avoid, double margin);

    // A colour for `kind` different from `current`, for the recolour change.
    static Colour OtherColour(Kind kind, const Colour& current, Rng& rng);
};

}  // namespace twinsight::studio
