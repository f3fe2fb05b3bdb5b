// The one random source of a run.
#pragma once

#include <cstdint>

namespace sneer {

class Random {
public:
    virtual ~Random() = default;
    // A uniform number in [0, 1).
    virtual double RandomFraction() = 0;
    // Seeds the generator; called once at start-up.
    virtual void seed(std::uint64_t seed) = 0;
};

// floor(RandomFraction() * n) + k: the form of every random choice the game makes.
int RandomInt(Random& random, int n, int k);

}  // namespace sneer
