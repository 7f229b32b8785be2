#pragma once

namespace twinsight {

// The points of one participant in one round, split the way the round-end
// table shows them: found differences, speed and the bonus for finding
// every difference of the round. Points are fractions of 1.0 per game;
// displays multiply by 1000.
class RoundResults {
  public:
    RoundResults() = default;
    RoundResults(float differencesPoints_, float timePoints_, float winPoints_, float totalPoints_)
        : differencesPoints(differencesPoints_),
          timePoints(timePoints_),
          winPoints(winPoints_),
          totalPoints(totalPoints_) {}

    float differencesPoints = 0.0f;
    float timePoints = 0.0f;
    float winPoints = 0.0f;
    float totalPoints = 0.0f;
};

}  // namespace twinsight
