// The generator of a real run, apart from the Random interface so that play's users do not
// compile <random>: only the wiring, the benchmark and tests that replay seeded games make one.
#pragma once

#include <cstdint>
#include <random>

#include "play/Random.h"

namespace sneer {

class SeededRandom final : public Random {
public:
    double RandomFraction() override;
    void seed(std::uint64_t seed) override { engine_.seed(seed); }

private:
    std::mt19937_64 engine_{0};
};

}  // namespace sneer
