// Key-to-frame latency: from a key written into the pty to the first byte of the redrawn board,
// over 200 moves in a game without enemies. Each key is written 30 ms after the previous frame,
// once the 20 ms board delay is over, so the game is in its key wait and the figure holds no
// part of that delay. Reference: a process that echoes each byte back at once, measured the same
// way, which is what the pty and the scheduler cost by themselves.
#include <algorithm>

#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr int kKeys = 200;

struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

Spread SpreadOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    return {at(0.5), at(0.99), ms.back()};
}

// Latencies of kKeys keys written alternately as first and second; keys without an answer
// within a second are left out.
std::vector<double> Measure(PtyProcess& process, const char* first, const char* second) {
    std::vector<double> ms;
    for (int i = 0; i < kKeys; ++i) {
        process.readUntil(BenchClock::now() + 30ms);
        const Instant sent = BenchClock::now();
        process.write(i % 2 == 0 ? first : second);
        Instant arrived;
        if (process.readFirstByte(sent + 1s, arrived)) ms.push_back(Ms(sent, arrived));
        process.readUntilQuiet(3ms, BenchClock::now() + 1s);
    }
    return ms;
}

}  // namespace

void KeyLatency(const BenchSetup& setup, std::vector<Row>& rows) {
    PtyProcess echo({setup.self, "--echo"});
    echo.readUntilQuiet(100ms, BenchClock::now() + 2s);
    const Spread reference = SpreadOf(Measure(echo, "6", "4"));

    auto game = StartAtTitle(setup.binary);
    if (!EnterHiddenGame(*game)) {
        rows.push_back({"Key-to-frame latency", "not reached", "", "p99 < 1 ms", "MISSED"});
        return;
    }
    std::vector<double> ms = Measure(*game, "6", "4");
    const Spread spread = SpreadOf(ms);
    const std::string echoed =
        Format("pty echo: median %.3f, p99 %.3f ms", reference.median, reference.p99);
    rows.push_back({"Key-to-frame latency, median (200 keys)", Format("%.3f ms", spread.median),
                    echoed, "", ""});
    rows.push_back({"Key-to-frame latency, 99th percentile",
                    Format("%.3f ms (max %.3f, %zu answered)", spread.p99, spread.max, ms.size()),
                    echoed, "< 1 ms", Verdict(spread.p99 < 1.0 && ms.size() == kKeys)});
}

}  // namespace sneer::bench
