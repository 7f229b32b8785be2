// Points of one round (Round::CalculatePoints): found differences at the
// round's price each, the levels' speed scores weighted to at most 0.1 of
// the round's share, and 0.1 of the share for finding every difference.
#include <cmath>

#include "match/Round.h"
#include "match/RoundResults.h"

namespace twinsight {

RoundResults Round::CalculatePoints() const {
    float levelSum = 0.0f;
    std::int32_t found = 0;
    std::size_t total = 0;
    for (const Level& level : levels) {
        levelSum += level.CalculatePoints().points;
        found += level.GetPassedDifferencesCount();
        total += level.differences.size();
    }
    float differencesPoints = static_cast<float>(found) * priceForOneDifference;
    if (!std::isfinite(differencesPoints)) differencesPoints = 0.0f;
    const float timePoints = levelSum * 0.1f * roundCoefficient;
    const float winPoints =
        static_cast<std::size_t>(found) == total ? 0.1f * roundCoefficient : 0.0f;
    return RoundResults(differencesPoints, timePoints, winPoints,
                        winPoints + (differencesPoints + timePoints));
}

}  // namespace twinsight
