#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace twinsight {

// The explorer's last 50 steps, kept where a crash can still print them:
// fixed buffers, written out with write(2) from a fatal signal (or, in the
// sanitizer build, from the sanitizer's report), followed by the seed that
// replays the run. One trail per process.
class ExploreTrail {
  public:
    static constexpr size_t kSteps = 50;

    // Starts the trail and the crash printers for a run of `seed` on the
    // application root `root`.
    static void Begin(std::uint32_t seed, double seconds, const std::string& root);
    static void Add(long number, const std::string& text);
    // Writes the replay line and the steps to standard error.
    static void Print();

  private:
    static constexpr size_t kLine = 240;
    struct Data {
        std::array<std::array<char, kLine>, kSteps> lines{};
        long count = 0;
        char replay[600] = {};
    };
    static Data& Trail();
};

}  // namespace twinsight
