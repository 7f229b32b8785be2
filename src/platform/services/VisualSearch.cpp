/*
 * Turns a difference's score and clutter into search times, miss chances and grades. The functions
 * keep no state, and ReferenceSeconds builds on MeanSeconds, so changing a constant above moves
 * both.
 */
#include "platform/services/VisualSearch.h"

#include <algorithm>
#include <cmath>

namespace twinsight {

namespace {

// Mean seconds = kBase + kScale / score^kPower × (1 + kClutterWeight × clutter).
constexpr double kBase = 0.9;
constexpr double kScale = 228.0;
constexpr double kPower = 1.5;
constexpr double kClutterWeight = 1.5;

}  // namespace

double VisualSearch::MeanSeconds(double score, double clutter) {
    // A score below 1 counts as 1, which keeps zero and negative scores out of the power.
    const double s = std::max(score, 1.0);
    return kBase +
           kScale / std::pow(s, kPower) * (1.0 + kClutterWeight * std::clamp(clutter, 0.0, 1.0));
}

double VisualSearch::MissChance(double clutter) {
    return std::clamp(0.04 + 0.45 * clutter, 0.0, 0.5);
}

double VisualSearch::OverlookChance(double score, double clutter) {
    return std::clamp(0.3 * std::exp(-std::max(score, 0.0) / 7.0) * (1.0 + clutter), 0.0, 0.5);
}

int VisualSearch::Difficulty(double score) {
    return score >= kEasyScore ? 0 : score >= kHardScore ? 1 : 2;
}

double VisualSearch::ReferenceSeconds(int difficulty) {
    // With typical clutter the three cases give 5, 13 and 42 seconds after doubling and rounding.
    const double faintest = difficulty <= 0   ? kEasyScore
                            : difficulty == 1 ? kHardScore
                                              : kFloorScore * 1.5;
    return std::round(2.0 * MeanSeconds(faintest, kTypicalClutter));
}

}  // namespace twinsight
