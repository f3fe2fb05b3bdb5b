// Tone timing: the ten death tones sounded through the real tone output on SDL's disk driver,
// which writes every sample it is given to a file. The file is read back as runs of square
// wave: each tone's frequency, its length and the gap before it; and the return time of every
// PlayTone call, measured in the process that made them, is set against the timing model
// (582.6 steps a second, 33 steps a tick; calls 1 and 2 return at once, call k at 33 (k - 2)
// steps).
// Units: milliseconds; samples at 48 kHz in the file.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <thread>

#include "bench/Benchmarks.h"
#include "bench/Child.h"
#include "console/Clock.h"
#include "platform/SteadyClock.h"
#include "platform/SdlToneOutput.h"
#include "console/TextConsole.h"
#include "console/ToneOutput.h"
#include "tests/support/ToneRuns.h"

namespace sneer::bench {

namespace {

constexpr int kTones = 10;
constexpr double kStepMs = 1000.0 / kToneStepsPerSecond;
constexpr double kSampleMs = 1000.0 / kToneSampleRateHz;

// A terminal that shows nothing and whose waits sleep until their deadline on the real clock.
class SleepingTerminal final : public Terminal {
public:
    void present(const Screen&, bool) override {}
    void readInput(Nanos deadline, std::size_t, std::string&) override {
        if (deadline == kNever) throw ConsoleClosed(0);
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
    }
    void bell() override {}
    void finish(const Screen&) override {}
};

double ModelReturnMs(int call) { return call <= 2 ? 0 : kStepsPerTick * (call - 2) * kStepMs; }

}  // namespace

int RunTones(const std::string&) {
    SteadyClock clock;
    SleepingTerminal terminal;
    double returnedMs[kTones];
    {
        SdlToneOutput output;
        TextConsole console(terminal, clock, output);
        const Nanos start = clock.now();
        for (int call = 0; call < kTones; ++call) {
            console.PlayTone(call % 2 == 0 ? 100 : 50, 1);
            returnedMs[call] =
                std::chrono::duration<double, std::milli>(clock.now() - start).count();
        }
        // The last tones sound out before the output is closed and the file complete.
        console.Idle(std::chrono::milliseconds(800));
        std::printf("opened %ld\n", output.finishedOpenAttempts());
    }
    for (int call = 0; call < kTones; ++call)
        std::printf("return%d %.3f\n", call + 1, returnedMs[call]);
    return 0;
}

void ToneTiming(const BenchSetup& setup, std::vector<Row>& rows) {
    const std::string file =
        Format("/tmp/mean-sneer-bench-tones-%d.raw", static_cast<int>(getpid()));
    ChildResult child = RunChild({setup.self, "--tones", file},
                                 {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}});
    auto figures = Figures(child.output);
    testing::ToneRuns runs = testing::ReadToneRuns(file, kToneSampleRateHz);
    std::remove(file.c_str());
    if (child.status != 0 || runs.runs.size() < kTones) {
        rows.push_back({"Death tones (SDL disk driver)",
                        Format("%zu runs of tone found", runs.runs.size()), "10 tones", "",
                        "MISSED"});
        std::fprintf(stderr, "benchmark: tone runs:\n%s\n", testing::Describe(runs).c_str());
        return;
    }
    // One tone of one tick ends where the timer says: ToneRunEndSample rounds each end down.
    for (int call = 1; call <= kTones; ++call) {
        const testing::ToneRun& run = runs.runs[static_cast<std::size_t>(call - 1)];
        const long modelSamples = static_cast<long>(ToneRunEndSample(kStepsPerTick * call) -
                                                    ToneRunEndSample(kStepsPerTick * (call - 1)));
        const double returned = std::stod(figures["return" + std::to_string(call)]);
        const int modelHz = call % 2 == 1 ? 100 : 50;
        const bool lengthOk = std::labs(run.lengthSamples - modelSamples) <= 1;
        const bool gapOk = call == 1 || run.gapBeforeSamples == 0;
        const bool hzOk = std::fabs(run.toneHz - modelHz) < 0.5;
        const bool returnOk = std::fabs(returned - ModelReturnMs(call)) <= kStepMs;
        std::string gap = call == 1 ? "-" : Format("%.2f ms", run.gapBeforeSamples * kSampleMs);
        rows.push_back(
            {Format("Death tone %d: frequency, length, gap before; PlayTone return", call),
             Format("%.1f Hz, %.2f ms, %s; %.1f ms", run.toneHz, run.lengthSamples * kSampleMs,
                    gap.c_str(), returned),
             Format("model: %d Hz, %.2f ms, 0 ms; %.1f ms", modelHz, modelSamples * kSampleMs,
                    ModelReturnMs(call)),
             "+-1 sample, no gap; +-1 step", Verdict(lengthOk && gapOk && hzOk && returnOk)});
    }
}

}  // namespace sneer::bench
