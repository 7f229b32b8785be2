// Speed scoring of one level (Level::CalculatePoints): each found difference
// scores 1 - t / T, where t is the time taken since the previous find (or
// since the round start for the level's first find) and T the reference
// time of its difficulty; the level's points are the average score times the
// level's weight in its round.
#include <cmath>

#include "content/Config.h"
#include "content/DifTime.h"
#include "core/App.h"
#include "match/Level.h"

namespace twinsight {

namespace {

// The configured reference times (the built-in ones until the
// configuration has loaded).
const DifTime& ReferenceTimes() {
    return App::Instance().config->difTime;
}

}  // namespace

Level::LevelResults Level::CalculatePoints() const {
    const DifTime difTime = ReferenceTimes();
    float scoreSum = 0.0f;
    std::int64_t timeSum = 0;
    for (std::size_t i = 0; i < passedOrder.size(); ++i) {
        const GameDifference* difference = GetDifference(passedOrder[i]);
        if (difference == nullptr) continue;
        std::int64_t t = difference->findedTime;
        if (i > 0) {
            const GameDifference* previous = GetDifference(passedOrder[i - 1]);
            t = previous != nullptr ? difference->findedTime - previous->findedTime : 0;
        }
        const float reference = difTime.GetTime(difference->difficulty);
        float score = 1.0f;
        if (t != 0)
            score =
                reference < static_cast<float>(t) ? 0.0f : 1.0f - static_cast<float>(t) / reference;
        scoreSum += score;
        timeSum += t;
    }
    float points = scoreSum * (1.0f / static_cast<float>(passedOrder.size())) * levelCoefficient;
    if (!std::isfinite(points)) points = 0.0f;
    return LevelResults{points, static_cast<float>(timeSum)};
}

}  // namespace twinsight
