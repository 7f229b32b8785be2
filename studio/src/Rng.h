#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twinsight::studio {

// Rng is the studio's only source of randomness. It is a small splitmix64
// generator with its own arithmetic for ranges, so the same seed gives the
// same content on every standard library and in every thread order: each
// piece of content derives its own generator from the build seed and its
// coordinates (game, set, round, level) instead of sharing one stream.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    // A generator for one named piece of content, independent of any other.
    static Rng For(uint64_t seed, std::initializer_list<uint64_t> coords);

    uint64_t Next();
    // Uniform in [0, 1).
    double Unit();
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [lo, hi] (both inclusive); lo when hi < lo.
    int Int(int lo, int hi);
    bool Chance(double p) { return Unit() < p; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t n = items.size(); n > 1; --n) {
            size_t k = static_cast<size_t>(Int(0, static_cast<int>(n) - 1));
            std::swap(items[k], items[n - 1]);
        }
    }

  private:
    uint64_t state_;
};

}  // namespace twinsight::studio
