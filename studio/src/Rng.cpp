/*
 * Folds a seed and coordinates into a splitmix64 state and scales its 64-bit output to ranges.
 */
#include "Rng.h"

namespace twinsight::studio {

Rng Rng::For(uint64_t seed, std::initializer_list<uint64_t> coords) {
    Rng mix(seed ^ 0x7477696e73696768ull);
    uint64_t h = mix.Next();
    // Each coordinate is mixed into the hash so far, so their order matters.
    for (uint64_t c : coords) {
        Rng step(h ^ (c * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull));
        h = step.Next();
    }
    return Rng(h);
}

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Unit() {
    // Keeps the top 53 bits, which a double holds exactly, so 1.0 is never reached.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::Int(int lo, int hi) {
    // A one-value range uses no draw and leaves the stream where it was.
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return lo + static_cast<int>(Next() % span);
}

}  // namespace twinsight::studio
