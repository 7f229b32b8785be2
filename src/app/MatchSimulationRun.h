#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace twinsight {

// `twinsight --headless --simulate N`: a simulated player plays N whole
// matches of its next games through the real scenes — the sign-in screen
// (as a guest, on a fresh root), the map's play button, the begin popup, the
// play screen and the win or fail popup's continue button — on a clock that
// moves with the frames, so the bots keep their pace. One line per match and
// a summary go to `out`; operators tune difficulty with it.
class MatchSimulationRun {
  public:
    struct Options {
        int matches = 1;
        std::string policy = "average";
        std::uint32_t seed = 1;
    };
    // Runs from the current (first) scene; 0 when every match was played.
    static int Run(const Options& options, std::FILE* out);
};

}  // namespace twinsight
