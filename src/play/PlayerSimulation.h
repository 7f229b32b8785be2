#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace twinsight {

class GameSide;

// A simulated player for the play screen: it plays through the real scenes
// the way a person would, by tapping the pictures after a delay drawn from
// its policy, missing now and then, and waiting out penalty and freeze
// popups. Call Step once per frame before the frame runs. Operators tune
// difficulty with it (--simulate); tests play whole matches with it.
class PlayerSimulation {
  public:
    enum class Policy { fast, average, slow, idle };
    enum class Outcome { playing, won, lost };

    struct Counters {
        int finds = 0;
        int misses = 0;
        int boostersUsed = 0;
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

  private:
    void TapSomething(GameSide& side);
    void AnswerPopup(double dt);
    double NextDelay();

    Policy policy_;
    std::mt19937 rng_;
    double wait_ = 0.0;
    double popupWait_ = 0.0;
    int hintedLevel_ = -1;
    Counters counters_;
};

}  // namespace twinsight
