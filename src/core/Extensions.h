#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace twinsight {

// List helpers on one process-wide pseudo-random generator, so a test can
// seed it once and replay a whole match setup. Utils' random helpers draw
// from the same generator.
class Extensions {
  public:
    // The shared generator; seeded from the operating system at first use.
    static std::mt19937_64& Generator();
    static void Seed(std::uint64_t seed);
    // A uniform integer in [minimum, maximum], both included.
    static std::int64_t NextInt(std::int64_t minimum, std::int64_t maximum);
    // A uniform value in [0, 1).
    static double NextDouble();

    // In place: for n from the length down to 2, swap the entries at a
    // random k in [0, n - 1] and at n - 1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            const auto k = static_cast<std::size_t>(NextInt(0, static_cast<std::int64_t>(n) - 1));
            using std::swap;
            swap(list[k], list[n - 1]);
        }
    }

    // The entry at a uniform random index; null for an empty list.
    template <class T>
    static T* Random(std::vector<T>& list) {
        if (list.empty()) return nullptr;
        return &list[static_cast<std::size_t>(
            NextInt(0, static_cast<std::int64_t>(list.size()) - 1))];
    }
    template <class T>
    static const T* Random(const std::vector<T>& list) {
        if (list.empty()) return nullptr;
        return &list[static_cast<std::size_t>(
            NextInt(0, static_cast<std::int64_t>(list.size()) - 1))];
    }
};

}  // namespace twinsight
