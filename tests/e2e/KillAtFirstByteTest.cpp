// The game SIGKILLed as its first byte reaches the terminal, and 50, 200 and 1000 us later, as a
// job of an interactive shell: whenever it dies, the terminal has its settings back and shows
// the cursor, so its guardian must exist before the first byte.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/KillAtFirstByte.h"

namespace sneer::testing {
namespace {

constexpr int kKillsEach = 20;

TEST(KillAtFirstByte, EveryKillLeavesTheTerminalGivenBack) {
    for (const auto delay : {std::chrono::microseconds(0), std::chrono::microseconds(50),
                             std::chrono::microseconds(200), std::chrono::microseconds(1000)}) {
        SCOPED_TRACE(std::to_string(delay.count()) + " us after the first byte");
        const KillSweep sweep = KillAfterFirstByte(MEAN_SNEER_BINARY, delay, kKillsEach);
        EXPECT_EQ(sweep.kills, kKillsEach) << sweep.failure;
        EXPECT_EQ(sweep.restored, sweep.kills) << sweep.failure;
    }
}

}  // namespace
}  // namespace sneer::testing
