// The one random source of a run.
#pragma once

#include <cstdint>
#include <random>

namespace sneer {

class Random {
public:
    virtual ~Random() = default;
    // A uniform number in [0, 1).
    virtual double RandomFraction() = 0;
    // Seeds the generator; called once at start-up.
    virtual void seed(std::uint64_t seed) = 0;
};

// The generator of a real run.
class SeededRandom final : public Random {
public:
    double RandomFraction() override;
    void seed(std::uint64_t seed) override { engine_.seed(seed); }

private:
    std::mt19937_64 engine_{0};
};

// floor(RandomFraction() * n) + k: the form of every random choice the game makes.
int RandomInt(Random& random, int n, int k);

}  // namespace sneer
