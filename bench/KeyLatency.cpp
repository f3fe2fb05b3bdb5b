// Key-to-frame latency: from a key written into the pty to the first byte of the redrawn board,
// over 1000 moves in a game without enemies, so that the 99th percentile is the tenth-worst key
// and not, as over 200, the second-worst, which flips between met and missed from run to run.
// Each key is written 30 ms after the previous frame, once the 20 ms board delay is over, so the
// game is in its key wait and the figure holds no part of that delay. Two references, measured the same way: a user-space process that echoes
// each byte back at once, which is what the pty and the scheduler's wake-up of a reader cost;
// and the kernel's own echo, the line discipline's with no process reading, which is the pty
// alone. The three take turns key by key, so that all meet the machine's load alike, and the
// game is held to the echo process's figure of the same run: an absolute limit would fail on a
// loaded machine where the echo itself is slow.
#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"
#include "bench/Sample.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr int kKeys = 1000;
// What the game may add to the echo process's median. The target is on the median: over 1000
// keys the 99th percentile still follows the machine's load, 0.46-1.43 ms in three runs of one
// evening, while the median stayed within 0.16-0.18 ms.
constexpr double kMaxOverEchoMs = 0.1;

// One key's latency, added to ms; a key without an answer within a second is left out.
void MeasureKey(PtyProcess& process, const char* key, std::vector<double>& ms) {
    process.readUntil(BenchClock::now() + 30ms);
    const Instant sent = BenchClock::now();
    process.write(key);
    Instant arrived;
    if (process.readFirstByte(sent + 1s, arrived)) ms.push_back(Ms(sent, arrived));
    process.readUntilQuiet(3ms, BenchClock::now() + 1s);
}

}  // namespace

void KeyLatency(const BenchSetup& setup, std::vector<Row>& rows) {
    PtyProcess echo({setup.self, "--echo"});
    PtyProcess kernelEcho({setup.self, "--hold"});
    echo.readUntilQuiet(100ms, BenchClock::now() + 2s);
    kernelEcho.readUntilQuiet(100ms, BenchClock::now() + 2s);
    auto game = StartAtTitle(setup.binary);
    if (!EnterHiddenGame(*game)) {
        rows.push_back({"Key-to-frame latency", "not reached", "", "", kNotMeasured});
        return;
    }
    std::vector<double> echoMs;
    std::vector<double> kernelEchoMs;
    std::vector<double> gameMs;
    for (int i = 0; i < kKeys; ++i) {
        const char* key = i % 2 == 0 ? "6" : "4";
        MeasureKey(echo, key, echoMs);
        MeasureKey(kernelEcho, key, kernelEchoMs);
        MeasureKey(*game, key, gameMs);
    }
    // An echo that misses keys leaves nothing to compare with; a game that does has failed.
    if (echoMs.size() < kKeys || kernelEchoMs.size() < kKeys || gameMs.empty()) {
        rows.push_back({"Key-to-frame latency",
                        Format("%zu of %d keys answered, by the echo process %zu, by the "
                               "kernel's echo %zu",
                               gameMs.size(), kKeys, echoMs.size(), kernelEchoMs.size()),
                        "", "", kNotMeasured});
        return;
    }
    const Sample spread(gameMs);
    const Sample reference(echoMs);
    const Sample kernel(kernelEchoMs);
    const std::string echoed = Format("user-space echo process: median %.3f, p99 %.3f ms",
                                      reference.median(), reference.at(0.99));
    rows.push_back({Format("Key-to-frame latency, median (%d keys)", kKeys),
                    Format("%.3f ms, echo process %+.3f ms", spread.median(),
                           spread.median() - reference.median()),
                    echoed, Format("<= echo process + %.1f ms", kMaxOverEchoMs),
                    Verdict(spread.median() <= reference.median() + kMaxOverEchoMs &&
                            gameMs.size() == kKeys)});
    rows.push_back(
        {"Key-to-frame latency, 99th percentile",
         Format("%.3f ms (max %.3f, %zu answered), echo process %+.3f ms", spread.at(0.99),
                spread.at(1), gameMs.size(), spread.at(0.99) - reference.at(0.99)),
         echoed, "", kNoTarget});
    rows.push_back({"Key round trip through the kernel's echo alone, no process reading",
                    Format("median %.3f, p99 %.3f ms (max %.3f)", kernel.median(), kernel.at(0.99),
                           kernel.at(1)),
                    echoed, "", kNoTarget});
}

}  // namespace sneer::bench
