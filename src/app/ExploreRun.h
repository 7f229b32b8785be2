#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace twinsight {

// `twinsight --headless --explore SECONDS [--seed S]`: a restless player
// (ExplorePlayer) plays every screen through the engine's input for that
// many seconds on the wall clock, and after every step the game's promises
// are checked (the ExploreCheck classes: one popup of a type, the stored
// profile's ledger, presses owned by the topmost view, the map within ten
// presses). At the first broken promise the run stops with the seed, the
// check, why, and the last 50 steps, so the run replays from the seed; a
// crash prints the same. At the end it prints what it reached — scenes and
// popup types out of the game's own lists — and how often each check
// looked.
class ExploreRun {
  public:
    struct Options {
        double seconds = 60;
        std::uint32_t seed = 1;
        std::vector<std::string> without;  // ids of checks left out
    };
    // Runs from the current (first) scene; 0 when every check held, 1 when
    // one broke, 2 when `without` names no check.
    static int Run(const Options& options, std::FILE* out);
};

}  // namespace twinsight
