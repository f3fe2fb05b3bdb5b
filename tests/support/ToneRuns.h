// Reads back what a tone output wrote through SDL's disk audio driver (raw signed 16-bit mono
// samples in the machine's byte order) as runs of square wave: frequency, length and the silence
// before each. Units: samples of the file's own rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sneer::testing {

struct ToneRun {
    double toneHz = 0;              // from the mean of its whole half-periods
    long halfPeriodMinSamples = 0;  // the shortest and longest whole half-period; a tone's
    long halfPeriodMaxSamples = 0;  // last one, cut short where the next begins, is not counted
    long lengthSamples = 0;
    long gapBeforeSamples = 0;  // silent samples since the previous run (or the file's start)
};

struct ToneRuns {
    std::vector<ToneRun> runs;
    long trailingSilenceSamples = 0;
    long totalSamples = 0;
};

// Splits samples into runs. A run is a stretch of half-periods of one length (give or take one
// sample, for frequencies that do not divide the rate); it ends at silence, at a shorter half-period
// that is not the start of a new tone, or where the half-period length changes.
ToneRuns AnalyseToneRuns(const std::vector<std::int16_t>& samples, int sampleRateHz = 48000);

// The file's samples; a trailing odd byte (a sample still being written) is left out. Empty if the
// file cannot be read.
std::vector<std::int16_t> ReadRawSamples(const std::string& path);

// AnalyseToneRuns of ReadRawSamples.
ToneRuns ReadToneRuns(const std::string& path, int sampleRateHz = 48000);

// One line per run, for failure messages and benchmark tables.
std::string Describe(const ToneRuns& runs);

}  // namespace sneer::testing
