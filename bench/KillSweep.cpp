// The guardian's promise swept: the game SIGKILLed as its first byte reaches the terminal and
// 50, 200 and 1000 us later, 100 times each, as a job of an interactive shell; each kill counted
// as kept when the terminal has its settings back and shows the cursor once the guardian ends.
#include "bench/Benchmarks.h"
#include "tests/support/KillAtFirstByte.h"

namespace sneer::bench {

namespace {

constexpr int kKillsEach = 100;

}  // namespace

void KillSweep(const BenchSetup& setup, std::vector<Row>& rows) {
    for (const int delayUs : {0, 50, 200, 1000}) {
        const testing::KillSweep sweep = testing::KillAfterFirstByte(
            setup.binary, std::chrono::microseconds(delayUs), kKillsEach);
        const std::string figure = Format(
            "SIGKILL %d us after the first byte, job-control shell: terminal given back", delayUs);
        if (sweep.kills < kKillsEach) {
            rows.push_back(
                {figure,
                 Format("%d of %d kills made: %s", sweep.kills, kKillsEach, sweep.failure.c_str()),
                 "none: a promise", "every kill", kNotMeasured});
            continue;
        }
        rows.push_back({figure,
                        Format("%d of %d (killed a median %d us after the byte came)%s%s",
                               sweep.restored, sweep.kills, sweep.afterFirstByteUs,
                               sweep.failure.empty() ? "" : "; ", sweep.failure.c_str()),
                        "none: a promise", "every kill", Verdict(sweep.restored == sweep.kills)});
    }
}

}  // namespace sneer::bench
