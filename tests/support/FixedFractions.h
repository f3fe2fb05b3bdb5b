// A random source for tests: hands out a fixed list of fractions in order and starts over at
// its end, so a test decides every random choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "play/Random.h"

namespace sneer::testing {

// The fraction f for which floor(f * n) + k gives value (the middle of value's interval).
constexpr double FractionFor(int value, int n, int k) { return (value - k + 0.5) / n; }

class FixedFractions final : public Random {
public:
    explicit FixedFractions(std::vector<double> fractions) : fractions_(std::move(fractions)) {
        if (fractions_.empty())
            throw std::invalid_argument("FixedFractions needs at least one fraction");
    }

    double RandomFraction() override {
        double fraction = fractions_[draws_ % fractions_.size()];
        ++draws_;
        return fraction;
    }
    void seed(std::uint64_t seed) override { seeds.push_back(seed); }

    // Replaces the list and starts from its beginning.
    void set(std::vector<double> fractions) {
        if (fractions.empty())
            throw std::invalid_argument("FixedFractions needs at least one fraction");
        fractions_ = std::move(fractions);
        draws_ = 0;
    }
    // How many fractions were drawn since the list was set.
    std::size_t draws() const { return draws_; }

    std::vector<std::uint64_t> seeds;

private:
    std::vector<double> fractions_;
    std::size_t draws_ = 0;
};

}  // namespace sneer::testing
