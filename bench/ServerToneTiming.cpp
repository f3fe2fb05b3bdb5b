// The first tone on a real sound server: the bench's own PipeWire with a null sink at SDL's rate,
// reached through SDL's pipewire driver and, through pipewire-pulse, its pulseaudio driver. A
// recorder on the sink's monitor stamps each block of samples as it arrives; a tone is at the
// sink when the block holding its first sample has come, which bounds from above the moment the
// sink played it (by the one graph cycle the recorder's copy takes). Every process sounds the ten
// death tones and, once the device has shut, one more; both runs are timed from their PlayTone,
// and the ten tones read back from the recording and held to the model, to the sample, as on the
// disk driver. Reference: the disk driver, which has no server and takes its first samples at
// once, in the same rounds, timed to its first pull.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/Benchmarks.h"
#include "bench/Child.h"
#include "bench/SoundServer.h"
#include "console/ToneOutput.h"
#include "platform/SdlToneOutput.h"
#include "tests/support/ToneRuns.h"

namespace sneer::bench {

namespace {

constexpr int kProcesses = 9;
constexpr int kTones = 10;
constexpr double kMaxFirstMs = 25;

using Clock = std::chrono::steady_clock;

Clock::time_point FromNs(const std::string& ns) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::stoll(ns))));
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The first block to arrive after an instant: the index of its first sample, or npos.
std::size_t FirstSampleAfter(const std::vector<SoundServer::Block>& blocks, Clock::time_point at) {
    std::size_t start = 0;
    for (const SoundServer::Block& block : blocks) {
        if (block.arrived >= at) return start;
        start = block.endSample;
    }
    return std::string::npos;
}

// When the block holding sample index arrived.
Clock::time_point ArrivalOf(const std::vector<SoundServer::Block>& blocks, std::size_t index) {
    for (const SoundServer::Block& block : blocks)
        if (index < block.endSample) return block.arrived;
    return Clock::time_point::max();
}

// Empty when the runs are the ten death tones to the sample, without a gap; else what differs.
std::string ToneFault(const testing::ToneRuns& runs) {
    if (runs.runs.size() != kTones) return Format("%zu runs of tone", runs.runs.size());
    for (int call = 1; call <= kTones; ++call) {
        const testing::ToneRun& run = runs.runs[static_cast<std::size_t>(call - 1)];
        const long model = static_cast<long>(ToneRunEndSample(kStepsPerTick * call) -
                                             ToneRunEndSample(kStepsPerTick * (call - 1)));
        const int modelHz = call % 2 == 1 ? 100 : 50;
        if (std::labs(run.lengthSamples - model) > 1 || (call > 1 && run.gapBeforeSamples != 0) ||
            std::fabs(run.toneHz - modelHz) >= 0.5)
            return Format("tone %d: %.1f Hz, %ld samples, gap %ld", call, run.toneHz,
                          run.lengthSamples, run.gapBeforeSamples);
    }
    return "";
}

struct Driver {
    const char* name;
    const char* sdlDriver;  // SDL_AUDIODRIVER
    bool onServer;
    std::vector<double> firstMs;   // to the sink, or for the disk driver to its first pull
    std::vector<double> pulledMs;  // to SDL's first pull of samples
    std::vector<double> laterMs;
    int exact = 0;
    std::string fault;
};

std::string MedianAndMax(std::vector<double> ms) {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    return Format("%.1f ms (%.1f-%.1f)", ms[ms.size() / 2], ms.front(), ms.back());
}

double MedianOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 1e9 : ms[ms.size() / 2];
}

// One process on one driver: its figures added to the driver's.
void Measure(const BenchSetup& setup, SoundServer& server, Driver& driver) {
    std::vector<std::pair<std::string, std::string>> env = server.clientEnv();
    env.emplace_back("SDL_AUDIODRIVER", driver.sdlDriver);
    if (!driver.onServer) env.emplace_back("SDL_DISKAUDIOFILE", "/dev/null");
    ChildResult child = RunChild({setup.self, "--tones", ""}, env);
    auto figures = Figures(child.output);
    if (child.status != 0 || figures.count("laterCalledNs") == 0) {
        driver.fault = Format("a process failed (status %d)", child.status);
        return;
    }
    const double pulled = std::stod(figures["firstRunHeardAfter"]);
    if (!driver.onServer) {
        driver.firstMs.push_back(pulled);
        driver.laterMs.push_back(std::stod(figures["laterRunHeardAfter"]));
        ++driver.exact;  // the disk driver's tones are held to the model in their own rows
        return;
    }
    driver.pulledMs.push_back(pulled);
    const auto [samples, blocks] = server.recorded();
    const Clock::time_point called = FromNs(figures["firstCalledNs"]);
    const Clock::time_point laterCalled = FromNs(figures["laterCalledNs"]);
    auto onset = [&](Clock::time_point at) {
        std::size_t i = FirstSampleAfter(blocks, at);
        while (i < samples.size() && samples[i] == 0) ++i;
        return i < samples.size() ? i : std::string::npos;
    };
    const std::size_t first = onset(called);
    const std::size_t later = onset(laterCalled);
    if (first == std::string::npos || later == std::string::npos) {
        driver.fault = "a run never reached the sink";
        return;
    }
    driver.firstMs.push_back(MsBetween(called, ArrivalOf(blocks, first)));
    driver.laterMs.push_back(MsBetween(laterCalled, ArrivalOf(blocks, later)));
    const std::size_t end = FirstSampleAfter(blocks, laterCalled);
    const std::vector<std::int16_t> run(samples.begin() + static_cast<long>(first),
                                        samples.begin() + static_cast<long>(std::max(first, end)));
    const std::string fault = ToneFault(testing::AnalyseToneRuns(run, kToneSampleRateHz));
    if (fault.empty())
        ++driver.exact;
    else
        driver.fault = fault;
}

}  // namespace

void ServerToneTiming(const BenchSetup& setup, std::vector<Row>& rows) {
    const std::string figure = "First tone at a PipeWire sink after its PlayTone";
    std::unique_ptr<SoundServer> server;
    try {
        server = std::make_unique<SoundServer>();
        server->startRecording();
    } catch (const std::exception& error) {
        rows.push_back(
            {figure, std::string("not measured: ") + error.what(), "", "", kNotMeasured});
        return;
    }
    Driver drivers[] = {
        {"SDL disk driver, no server", "disk", false, {}, {}, {}, 0, ""},
        {"SDL's pipewire driver", "pipewire", true, {}, {}, {}, 0, ""},
        {"SDL's pulseaudio driver through pipewire-pulse", "pulseaudio", true, {}, {}, {}, 0, ""},
    };
    // Round by round, so that the drivers meet the machine's load alike; the first round is the
    // first run on a freshly started server.
    for (int round = 0; round < kProcesses; ++round)
        for (Driver& driver : drivers) Measure(setup, *server, driver);
    const Driver& disk = drivers[0];
    const std::string reference =
        Format("SDL disk driver, same rounds: first pull %s", MedianAndMax(disk.firstMs).c_str());
    for (int i = 1; i < 3; ++i) {
        const Driver& driver = drivers[i];
        if (driver.firstMs.size() < kProcesses) {
            rows.push_back({Format("%s, %s", figure.c_str(), driver.name), driver.fault, reference,
                            "", kNotMeasured});
            continue;
        }
        const bool native = i == 1;
        rows.push_back({Format("%s, %s, first run of a process, median (range) of %d",
                               figure.c_str(), driver.name, kProcesses),
                        Format("%s; SDL's first pull %s", MedianAndMax(driver.firstMs).c_str(),
                               MedianAndMax(driver.pulledMs).c_str()),
                        reference, native ? Format("<= %.0f ms", kMaxFirstMs) : "",
                        native ? Verdict(MedianOf(driver.firstMs) <= kMaxFirstMs) : kNoTarget});
        rows.push_back({Format("The same, a later run (device opened again), %s", driver.name),
                        MedianAndMax(driver.laterMs),
                        Format("SDL disk driver: %s", MedianAndMax(disk.laterMs).c_str()), "",
                        kNoTarget});
        rows.push_back({Format("Death tones at the PipeWire sink, %s", driver.name),
                        Format("%d of %d processes exact%s%s", driver.exact, kProcesses,
                               driver.fault.empty() ? "" : "; ", driver.fault.c_str()),
                        "model, as on the disk driver", "+-1 sample, no gap",
                        Verdict(driver.exact == kProcesses)});
    }
}

}  // namespace sneer::bench
