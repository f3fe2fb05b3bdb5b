// Tone timing: the ten death tones sounded through the real tone output on SDL's disk driver,
// which writes every sample it is given to a file. The file is read back as runs of square
// wave: each tone's frequency, its length and the gap before it; and the return time of every
// PlayTone call, measured in the process that made them, is set against the timing model
// (582.6 steps a second, 33 steps a tick; calls 1 and 2 return at once, call k at 33 (k - 2)
// steps).
// Then how late a run of tones is heard: from the PlayTone call that begins it to the moment the
// device takes its first samples, for the first run of a process (SDL loaded, then the device
// opened) and for a later one (the device opened again), median of a few fresh processes. The
// disk driver takes each buffer as a device would, in real time, and writes it at once.
// Units: milliseconds; samples at 48 kHz in the file.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/Child.h"
#include "console/Clock.h"
#include "console/KeyPress.h"
#include "console/Terminal.h"
#include "console/TextConsole.h"
#include "console/ToneOutput.h"
#include "platform/SdlToneOutput.h"
#include "platform/SteadyClock.h"
#include "tests/support/ToneRuns.h"

namespace sneer::bench {

namespace {

constexpr int kTones = 10;
// Fresh processes for the lateness of the first tone, which a process meets only once.
constexpr int kLagProcesses = 5;
constexpr double kMaxLagMs = 60;
constexpr double kStepMs = 1000.0 / kToneStepsPerSecond;
constexpr double kSampleMs = 1000.0 / kToneSampleRateHz;

// A terminal that shows nothing and whose waits sleep until their deadline on the real clock.
class SleepingTerminal final : public Terminal {
public:
    void present(const Screen&, bool) override {}
    void readKeys(Nanos deadline, std::vector<KeyPress>&) override {
        if (deadline == kNever) throw ConsoleClosed(0);
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
    }
    void bell() override {}
    void finish(const Screen&) override {}
};

// The steady clock's instants are the kernel's CLOCK_MONOTONIC, the same in every process.
long long SinceEpochNs(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

double ModelReturnMs(int call) { return call <= 2 ? 0 : kStepsPerTick * (call - 2) * kStepMs; }

// From the call to the device's first samples of the run it began; -1 if it never took any.
double HeardAfterMs(const SdlToneOutput& output, std::chrono::steady_clock::time_point called) {
    const auto heard = output.latestRunHeardAt();
    if (heard < called) return -1;
    return std::chrono::duration<double, std::milli>(heard - called).count();
}

// Waits, polling, until the output has shut the device after a run; false after two seconds.
bool WaitForDeviceShut(const SdlToneOutput& output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (output.deviceOpen()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Lag {
    double medianMs = -1;
    double maxMs = -1;
};

Lag LagOf(std::vector<double> ms) {
    if (ms.empty() || *std::min_element(ms.begin(), ms.end()) < 0) return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int RunTones(const std::string&) {
    SteadyClock clock;
    SleepingTerminal terminal;
    double returnedMs[kTones];
    {
        SdlToneOutput output;
        TextConsole console(terminal, clock, output);
        const auto firstCalled = std::chrono::steady_clock::now();
        const Nanos start = clock.now();
        for (int call = 0; call < kTones; ++call) {
            console.PlayTone(call % 2 == 0 ? 100 : 50, 1);
            returnedMs[call] =
                std::chrono::duration<double, std::milli>(clock.now() - start).count();
        }
        // The last tones sound out, and the device shuts, which completes the file.
        console.Idle(std::chrono::milliseconds(800));
        if (!WaitForDeviceShut(output)) return 1;
        std::printf("opened %ld\n", output.finishedOpenAttempts());
        std::printf("firstCalledNs %lld\n", static_cast<long long>(SinceEpochNs(firstCalled)));
        std::printf("firstRunHeardAfter %.3f\n", HeardAfterMs(output, firstCalled));
        // A later run opens the device again, into a file of its own: the first one's is done.
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        const auto laterCalled = std::chrono::steady_clock::now();
        console.PlayTone(100, 1);
        console.Idle(std::chrono::milliseconds(300));
        std::printf("laterCalledNs %lld\n", static_cast<long long>(SinceEpochNs(laterCalled)));
        std::printf("laterRunHeardAfter %.3f\n", HeardAfterMs(output, laterCalled));
    }
    for (int call = 0; call < kTones; ++call)
        std::printf("return%d %.3f\n", call + 1, returnedMs[call]);
    return 0;
}

void ToneTiming(const BenchSetup& setup, std::vector<Row>& rows) {
    const std::string file =
        Format("/tmp/mean-sneer-bench-tones-%d.raw", static_cast<int>(getpid()));
    const std::vector<std::pair<std::string, std::string>> disk = {{"SDL_AUDIODRIVER", "disk"},
                                                                   {"SDL_DISKAUDIOFILE", file}};
    ChildResult child = RunChild({setup.self, "--tones", file}, disk);
    auto figures = Figures(child.output);
    testing::ToneRuns runs = testing::ReadToneRuns(file, kToneSampleRateHz);
    std::remove(file.c_str());
    std::vector<double> firstMs;
    std::vector<double> laterMs;
    auto addLags = [&](std::map<std::string, std::string>& lags) {
        firstMs.push_back(lags.count("firstRunHeardAfter") ? std::stod(lags["firstRunHeardAfter"])
                                                           : -1);
        laterMs.push_back(lags.count("laterRunHeardAfter") ? std::stod(lags["laterRunHeardAfter"])
                                                           : -1);
    };
    addLags(figures);
    for (int process = 1; process < kLagProcesses; ++process) {
        ChildResult again = RunChild({setup.self, "--tones", file}, disk);
        auto lags = Figures(again.output);
        addLags(lags);
        std::remove(file.c_str());
    }
    struct LagRow {
        const char* figure;
        Lag lag;
    };
    const LagRow lagRows[] = {
        {"First tone heard after its PlayTone, first run (SDL loaded, device opened)",
         LagOf(firstMs)},
        {"First tone heard after its PlayTone, a later run (device opened)", LagOf(laterMs)},
    };
    for (const LagRow& row : lagRows) {
        if (row.lag.medianMs < 0) {
            rows.push_back({row.figure, "never heard", "", "", kNotMeasured});
            continue;
        }
        rows.push_back({Format("%s, median of %d", row.figure, kLagProcesses),
                        Format("%.1f ms (max %.1f)", row.lag.medianMs, row.lag.maxMs),
                        "SDL disk driver, in real time", Format("<= %.0f ms", kMaxLagMs),
                        Verdict(row.lag.medianMs <= kMaxLagMs)});
    }
    if (child.status != 0 || runs.runs.size() < kTones) {
        rows.push_back({"Death tones (SDL disk driver)",
                        Format("%zu runs of tone found", runs.runs.size()), "10 tones", "",
                        kNotMeasured});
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
