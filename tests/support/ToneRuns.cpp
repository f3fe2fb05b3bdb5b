// Reads disk-driver audio back as square-wave runs. Units: samples.
#include "tests/support/ToneRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace sneer::testing {
namespace {

// Audio becomes runs in two passes: Segments folds the samples into stretches of one sign, and
// AnalyseToneRuns walks those once, deciding for each whether it extends, ends or starts a run.
// RunBuilder holds the run being built, and only its close() puts a run into the result, so
// start() and the end of the walk both go through it. nominal(), addWhole() and endWithPartial()
// need a run that start() has opened. Silence is summed outside the builder and handed to the next
// run as its gap.
struct Segment {
    int sign;  // -1, 0 (silence) or +1
    long length;
};

// Only the sign counts, not the amplitude: 5, 900, -3, 0, 0 gives {+1, 2}, {-1, 1}, {0, 2}.
// Neighbouring segments always differ in sign, so two wave segments in a row are opposite halves.
std::vector<Segment> Segments(const std::vector<std::int16_t>& samples) {
    std::vector<Segment> segments;
    for (std::int16_t sample : samples) {
        const int sign = (sample > 0) - (sample < 0);
        if (!segments.empty() && segments.back().sign == sign)
            ++segments.back().length;
        else
            segments.push_back({sign, 1});
    }
    return segments;
}

// At 48000 Hz a 440 Hz half-period is 54.5 samples, so it comes out as 54 or 55 in turn.
bool Near(long a, long b) { return std::labs(a - b) <= 1; }

class RunBuilder {
public:
    explicit RunBuilder(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

    bool open() const { return open_; }
    // The first half-period stays the yardstick for the whole run, so small deviations cannot add
    // up to a drift.
    long nominal() const { return halves_.front(); }

    void start(long gapBefore, long firstHalfPeriod) {
        // The previous run has to be stored before run_ and halves_ are reset, or it would be
        // lost.
        close();
        run_ = ToneRun{};
        run_.gapBeforeSamples = gapBefore;
        open_ = true;
        endedWithPartial_ = false;
        halves_.clear();
        addWhole(firstHalfPeriod);
    }
    void addWhole(long length) {
        halves_.push_back(length);
        run_.lengthSamples += length;
    }
    // A last half-period cut short: it belongs to the run, which ends with it.
    void endWithPartial(long length) {
        run_.lengthSamples += length;
        // Set before close(), which would otherwise drop a whole half-period as doubtful. The
        // partial one adds to the length but never enters halves_.
        endedWithPartial_ = true;
        close();
    }
    void close() {
        if (!open_) return;
        // A run's last half-period may be cut short by a hair, too little to tell from a whole
        // one: unless a cut-short end was seen, it does not count towards the half-periods.
        std::size_t whole = halves_.size();
        // Halves 54, 55, 54 followed by silence are measured from the first two. A lone
        // half-period is kept, so whole is at least 1 and the division below is defined.
        if (!endedWithPartial_ && whole >= 2) --whole;
        long sum = 0;
        run_.halfPeriodMinSamples = *std::min_element(halves_.begin(), halves_.begin() + whole);
        run_.halfPeriodMaxSamples = *std::max_element(halves_.begin(), halves_.begin() + whole);
        for (std::size_t i = 0; i < whole; ++i) sum += halves_[i];
        // A period is two mean half-periods: 54 and 55 at 48000 Hz give 48000 / 109 = 440.37 Hz.
        run_.toneHz = sampleRateHz_ / (2.0 * static_cast<double>(sum) / static_cast<double>(whole));
        runs.push_back(run_);
        open_ = false;
    }

    std::vector<ToneRun> runs;

private:
    int sampleRateHz_;
    ToneRun run_;
    bool open_ = false;
    bool endedWithPartial_ = false;
    std::vector<long> halves_;
};

}  // namespace

ToneRuns AnalyseToneRuns(const std::vector<std::int16_t>& samples, int sampleRateHz) {
    const std::vector<Segment> segments = Segments(samples);
    RunBuilder builder(sampleRateHz);
    long silence = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        const long length = segment.length;
        const bool nextIsWave = i + 1 < segments.size() && segments[i + 1].sign != 0;
        const long next = nextIsWave ? segments[i + 1].length : 0;
        if (segment.sign == 0) {
            builder.close();
            silence += length;
            continue;
        }
        if (!builder.open()) {
            builder.start(silence, length);
            silence = 0;
            continue;
        }
        const long nominal = builder.nominal();
        if (Near(length, nominal)) {
            builder.addWhole(length);
        } else if (segment.sign > 0 && nextIsWave) {
            // A tone starts on a rising edge. Where the tone before ended on a cut-short positive
            // half, the two run together into one longer positive stretch: split it there.
            if (Near(next, length) || length < next) {
                builder.start(0, length);
            } else {
                // With a nominal of 50, a positive stretch of 45 before a negative one of 30 is
                // split into a 15-sample tail and a first half of 30.
                builder.endWithPartial(length - next);
                builder.start(0, next);
            }
        } else if (length < nominal) {
            // The run is closed here, so a wave segment that follows directly opens a new run with
            // a gap of 0.
            builder.endWithPartial(length);
        } else {
            builder.start(0, length);
        }
    }
    // Stores a run that lasts to the final sample; it must come before the runs are moved out.
    builder.close();
    ToneRuns result;
    result.runs = std::move(builder.runs);
    result.trailingSilenceSamples = silence;
    result.totalSamples = static_cast<long>(samples.size());
    return result;
}

std::vector<std::int16_t> ReadRawSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The integer division drops an incomplete sample: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t sample;
        // Copying the bytes avoids reading the char buffer through an int16_t pointer, which
        // alignment and aliasing rules forbid.
        std::copy_n(bytes.data() + i * sizeof(sample), sizeof(sample),
                    reinterpret_cast<char*>(&sample));
        samples[i] = sample;
    }
    return samples;
}

ToneRuns ReadToneRuns(const std::string& path, int sampleRateHz) {
    return AnalyseToneRuns(ReadRawSamples(path), sampleRateHz);
}

std::string Describe(const ToneRuns& runs) {
    std::string text;
    char line[160];
    for (const ToneRun& run : runs.runs) {
        std::snprintf(line, sizeof line,
                      "after %ld silent: %.2f Hz, %ld samples (half-periods %ld..%ld)\n",
                      run.gapBeforeSamples, run.toneHz, run.lengthSamples, run.halfPeriodMinSamples,
                      run.halfPeriodMaxSamples);
        text += line;
    }
    std::snprintf(line, sizeof line, "then %ld silent; %ld samples in all\n",
                  runs.trailingSilenceSamples, runs.totalSamples);
    return text + line;
}

}  // namespace sneer::testing
