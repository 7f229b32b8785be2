// Points and stars of a participant's whole game (Game::CalculatePoints,
// Game::CalculateStars). Rounds not played yet add 0.
#include "match/Game.h"
#include "match/RoundResults.h"

namespace twinsight {

float Game::CalculatePoints() const {
    float points = 0.0f;
    for (const Round& round : rounds) points += round.CalculatePoints().totalPoints;
    return points;
}

double Game::CalculateStars() const {
    return static_cast<double>(CalculatePoints()) * 1000.0 / 300.0;
}

}  // namespace twinsight
