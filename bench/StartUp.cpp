// Start-up: from the fork that execs the game to the moment the whole title screen has arrived,
// and the peak RSS of the process (ru_maxrss once it has quit), with each sound driver SDL may
// meet: whatever this machine has, the disk writer, and ALSA with a device that does not exist.
// Reference: a program that prints the title's words at once, started the same way.
#include <algorithm>

#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr int kRuns = 15;

struct Sample {
    double medianMs = 0;
    double maxMs = 0;
    long maxRssKb = 0;
    int failed = 0;
};

Sample Measure(const std::vector<std::string>& argv, const PtyOptions& options, bool game) {
    std::vector<double> ms;
    Sample sample;
    for (int run = 0; run < kRuns; ++run) {
        PtyProcess process(argv, options);
        bool shown = process.readUntilScreen(
            [&](const testing::VtermScreen&) {
                return game ? ShowsTitle(process) : process.screenHas("MEANSNEER");
            },
            BenchClock::now() + 5s);
        const Instant at = BenchClock::now();
        if (!shown) {
            ++sample.failed;
            continue;
        }
        ms.push_back(Ms(process.started(), at));
        process.write(game ? "q" : "q\n");
        PtyProcess::Ended ended = process.wait(BenchClock::now() + 5s);
        sample.maxRssKb = std::max(sample.maxRssKb, ended.usage.ru_maxrss);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        sample.medianMs = ms[ms.size() / 2];
        sample.maxMs = ms.back();
    }
    return sample;
}

}  // namespace

void StartUp(const BenchSetup& setup, std::vector<Row>& rows) {
    const Sample reference = Measure({setup.self, "--title"}, {}, false);
    const std::string referenceText =
        Format("exec and print: %.2f ms, %ld KB", reference.medianMs, reference.maxRssKb);
    struct Driver {
        const char* name;
        PtyOptions options;
    };
    const Driver drivers[] = {
        {"this machine's sound", {}},
        {"SDL disk driver",
         {25, 80, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/null"}}}},
        {"ALSA, no such device", {25, 80, {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99,0"}}}},
    };
    for (const Driver& driver : drivers) {
        const Sample sample = Measure({setup.binary}, driver.options, true);
        rows.push_back({Format("Start-up to title frame, %s (median of %d)", driver.name, kRuns),
                        Format("%.2f ms (max %.2f)", sample.medianMs, sample.maxMs), referenceText,
                        "< 20 ms", Verdict(sample.failed == 0 && sample.medianMs < 20)});
        rows.push_back({Format("Peak RSS, %s", driver.name), Format("%ld KB", sample.maxRssKb),
                        referenceText, "", ""});
    }
}

}  // namespace sneer::bench
