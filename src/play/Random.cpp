// The run's random source.
#include "play/Random.h"

#include <cmath>

namespace sneer {

// The top 53 bits of one draw, scaled: exactly uniform on [0, 1) and never 1, which
// std::generate_canonical may return through rounding.
double SeededRandom::RandomFraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

int RandomInt(Random& random, int n, int k) {
    return static_cast<int>(std::floor(random.RandomFraction() * n)) + k;
}

}  // namespace sneer
