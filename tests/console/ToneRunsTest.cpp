// The reader of square-wave runs that the tone tests and benchmarks rely on, fed samples built
// by hand. Units: samples.
#include "tests/support/ToneRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sneer::testing {
namespace {

struct Piece {
    long halfPeriod;  // 0: silence
    long length;
};

// A tone starts on a rising edge; its last half-period is cut short where its length ends.
std::vector<std::int16_t> Samples(const std::vector<Piece>& pieces) {
    std::vector<std::int16_t> samples;
    for (const Piece& piece : pieces)
        for (long n = 0; n < piece.length; ++n)
            samples.push_back(piece.halfPeriod == 0             ? 0
                              : (n / piece.halfPeriod) % 2 == 0 ? 1000
                                                                : -1000);
    return samples;
}

struct Expected {
    long halfPeriodMin, halfPeriodMax, length, gapBefore;
};

TEST(ToneRunsTest, SplitsGaplessTonesWhereverTheyMeet) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<Expected> runs;
        long trailingSilence;
    };
    const Case cases[] = {
        {"silence only", {{0, 50}}, {}, 50},
        {"ends on a whole falling half", {{3, 12}, {5, 20}}, {{3, 3, 12, 0}, {5, 5, 20, 0}}, 0},
        {"ends on a cut-short falling half", {{3, 11}, {5, 20}}, {{3, 3, 11, 0}, {5, 5, 20, 0}}, 0},
        {"cut-short rising half runs into the next tone",
         {{3, 8}, {5, 20}},
         {{3, 3, 8, 0}, {5, 5, 20, 0}},
         0},
        {"same frequency twice, joined on a rising half",
         {{3, 9}, {3, 9}},
         {{3, 3, 9, 0}, {3, 3, 9, 0}},
         0},
        {"higher tone after a whole falling half",
         {{5, 20}, {2, 8}},
         {{5, 5, 20, 0}, {2, 2, 8, 0}},
         0},
        {"silence before, between and after",
         {{0, 7}, {4, 16}, {0, 10}, {4, 14}, {0, 5}},
         {{4, 4, 16, 7}, {4, 4, 14, 10}},
         5},
        {"short tone after a little silence", {{0, 1}, {6, 13}}, {{6, 6, 13, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToneRuns found = AnalyseToneRuns(Samples(c.pieces));
        SCOPED_TRACE(Describe(found));
        ASSERT_EQ(found.runs.size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            SCOPED_TRACE("run " + std::to_string(i + 1));
            EXPECT_EQ(found.runs[i].halfPeriodMinSamples, c.runs[i].halfPeriodMin);
            EXPECT_EQ(found.runs[i].halfPeriodMaxSamples, c.runs[i].halfPeriodMax);
            EXPECT_EQ(found.runs[i].lengthSamples, c.runs[i].length);
            EXPECT_EQ(found.runs[i].gapBeforeSamples, c.runs[i].gapBefore);
        }
        EXPECT_EQ(found.trailingSilenceSamples, c.trailingSilence);
    }
}

TEST(ToneRunsTest, FrequencyComesFromTheWholeHalfPeriods) {
    // 240-sample halves at 48 kHz are 100 Hz; the cut-short last half does not pull it off.
    const ToneRuns found = AnalyseToneRuns(Samples({{240, 2719}}));
    ASSERT_EQ(found.runs.size(), 1u);
    EXPECT_DOUBLE_EQ(found.runs[0].toneHz, 100.0);
}

}  // namespace
}  // namespace sneer::testing
