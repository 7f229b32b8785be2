#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace twinsight {

class DifferenceShape;
class GameSide;

// A simulated player for the play screen: it plays through the real scenes
// the way a person would, by tapping the pictures after a delay drawn from
// its policy, missing now and then, and waiting out penalty and freeze
// popups. Call Step once per frame before the frame runs. Operators tune
// difficulty with it (--simulate); tests play whole matches with it.
//
// The fixed policies (fast, average, slow) draw every delay from one range.
// The human policies see the pictures: they look for the boldest difference
// still to find first, for a time drawn around the VisualSearch model's mean
// for its salience and clutter (from the level's data file); every glance
// of a long search may end in a wrong tap, likelier in clutter; and now and
// then a faint one is overlooked and takes far longer. human-slow and
// human-fast are the same eye at a slower and a quicker pace.
class PlayerSimulation {
  public:
    enum class Policy { fast, average, slow, idle, human, humanSlow, humanFast };
    enum class Outcome { playing, won, lost };

    struct Counters {
        int finds = 0;
        int misses = 0;
        int boostersUsed = 0;
        double searchSeconds = 0;  // play time spent before the finds, summed
    };

    PlayerSimulation(Policy policy, std::uint32_t seed);

    // One frame of `dt` seconds: maybe one tap.
    void Step(double dt);
    // Won or lost once the win or fail popup is open.
    Outcome Result() const;
    const Counters& Count() const { return counters_; }
    // Uses a hint when one is in stock, once per level (fast players only).
    bool useHints = false;

    static bool ParsePolicy(const std::string& text, Policy& policy);

    bool SeesThePictures() const;

  private:
    void TapSomething(GameSide& side);
    void AnswerPopup(double dt);
    double NextDelay();
    // The human policies: choose the difference seen first and when.
    void PlanSearch(const GameSide& side);
    void StepHuman(GameSide& side, double dt);
    void TapAwayFromZones(GameSide& side);

    Policy policy_;
    std::mt19937 rng_;
    double wait_ = 0.0;
    double popupWait_ = 0.0;
    int hintedLevel_ = -1;
    Counters counters_;
    DifferenceShape* target_ = nullptr;  // the difference the human finds next
    double targetClutter_ = 0;
    double searching_ = 0;  // seconds since the search for target_ began
    double glance_ = 0;     // seconds since the last glance that could go wrong
};

}  // namespace twinsight
