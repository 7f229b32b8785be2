#pragma once

#include <optional>
#include <vector>

#include "Rng.h"
#include "Scene.h"

namespace twinsight::studio {

// SceneComposer decides what a picture shows: which objects of its theme,
// where, how big (nearer is bigger, far ones hazy) and in which colours of
// the theme's palette, 70 to 115 of them standing in front of each other,
// with every cell of a 4 × 4 grid of the picture filled; then orders them
// far to near for painting. The same generator gives the same scene.
class SceneComposer {
  public:
    // `without`: kinds the studio's settings leave out of every picture.
    static Scene Compose(Theme theme, bool dusk, int width, int height, Rng& rng,
                         const std::vector<Kind>& without = {});

    // A new object of the scene's theme at a free place: its box stays
    // inside the picture and clear of `avoid` (grown by `margin`), and
    // overlaps the scene's objects little. Used by the "add" difference.
    static std::optional<SceneObject> PlaceNew(const Scene& scene, Rng& rng,
                                               const std::vector<Box>& avoid, double margin,
                                               const std::vector<Kind>& without = {});

    // A colour for `kind` in `theme` clearly different from `current`, for
    // the recolour change (of the body, or of the detail when `detail`).
    static Colour OtherColour(Kind kind, Theme theme, const Colour& current, Rng& rng,
                              bool detail = false);

    // The kinds a theme's pictures are made of.
    static std::vector<Kind> KindsOf(Theme theme);
};

}  // namespace twinsight::studio
