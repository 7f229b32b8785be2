/*
 * Draws its random numbers from one engine, created on first use, so reseeding it also determines
 * what Shuffle and Random do next.
 */
#include "core/Extensions.h"

namespace twinsight {

std::mt19937_64& Extensions::Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

void Extensions::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

std::int64_t Extensions::NextInt(std::int64_t minimum, std::int64_t maximum) {
    // The distribution requires ordered bounds; (5, 2) draws from 2 to 5.
    if (maximum < minimum) std::swap(minimum, maximum);
    return std::uniform_int_distribution<std::int64_t>(minimum, maximum)(Generator());
}

double Extensions::NextDouble() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

}  // namespace twinsight
