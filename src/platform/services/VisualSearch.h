#pragma once

namespace twinsight {

// VisualSearch is the model of how long a person takes to spot one
// difference, shared by the studio (which grades every difference by its
// salience score and sets the reference times per difficulty from it) and
// the game's simulated "human" player (which draws its find delays from it).
//
// A difference's score (the studio's salience: apparent size at the play
// screen's size times its contrast against the local variation, damped by
// the clutter around it) sets the mean search time: a bold one is seen at a
// glance, a small faint one takes long; clutter (the share of edges around
// it) adds time on top and makes wrong taps likelier. Very faint ones are
// sometimes not found at all within a person's patience.
//
// The constants are calibrated on the simulated player's fixed policies,
// whose delays are uniform in 0.8-2, 2-5 and 5-11 s: over every difference
// of the default content the model's mean is the "average" policy's mean
// delay (3.5 s), the quickest tenth of its means the "fast" one's (1.4 s)
// and the slowest tenth the "slow" one's (8 s) — a least-squares fit of
// base, scale and power on the logarithms of those three figures.
class VisualSearch {
  public:
    // The salience score bands: easy at kEasyScore and above, hard below
    // kHardScore, and nothing below kFloorScore (too small and faint).
    static constexpr double kEasyScore = 30.0;
    static constexpr double kHardScore = 14.0;
    static constexpr double kFloorScore = 4.0;
    // Clutter of an ordinary picture (the reference times assume it).
    static constexpr double kTypicalClutter = 0.2;

    // The mean seconds to spot a difference of `score` in `clutter`.
    static double MeanSeconds(double score, double clutter);
    // The chance that one tap goes wrong while searching in `clutter`.
    static double MissChance(double clutter);
    // The chance that a person does not find a difference of `score` in
    // `clutter` within their patience (and searches on much longer).
    static double OverlookChance(double score, double clutter);
    // Difficulty 0 easy, 1 medium, 2 hard, from the score.
    static int Difficulty(double score);
    // The reference seconds for a difficulty: twice the mean time of the
    // band's faintest difference in typical clutter, so an average player
    // keeps about half the speed points.
    static double ReferenceSeconds(int difficulty);
};

}  // namespace twinsight
