#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Picture.h"
#include "Rng.h"
#include "Scene.h"
#include "Zone.h"

namespace twinsight::studio {

// The kinds of change a difference can be.
enum class ChangeKind { Recolour, DetailColour, Remove, Add, Resize, Move, Mirror, Detail };
const char* ChangeName(ChangeKind kind);

// The two pictures of a level and the zones of their differences.
struct PicturePair {
    std::unique_ptr<Picture> first, second;
    std::vector<Zone> zones;          // in data.json order, ids 0 … n-1, with kind and salience
    std::vector<ChangeKind> changes;  // what each zone's difference is
};

// DifferenceMaker makes the second picture of a level: exactly `count`
// changes to the scene's objects, each inside a box of its own that no
// other change comes near. Both pictures are painted and compared pixel by
// pixel; a change that shows too little is replaced, and any pixel that
// differs outside the changes' boxes rejects the attempt, so the zones are
// derived from what really differs. Every change's salience is measured
// (Salience) and sets its difficulty; `ease` (0 hard … 1 easy) sets the band
// of salience a change must fall in, so later games hide their differences
// better. Zones never overlap and never leave the picture.
class DifferenceMaker {
  public:
    // The band of salience scores a level of this ease accepts.
    static double MinScore(double ease);
    static double MaxScore(double ease);
    // Returns nullopt when this scene cannot carry `count` changes; the
    // caller composes another scene. `without`: kinds the settings leave out.
    static std::optional<PicturePair> Make(const Scene& scene, int count, double ease, Rng& rng,
                                           const std::vector<Kind>& without = {});
};

}  // namespace twinsight::studio
