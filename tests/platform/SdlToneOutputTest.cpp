// The real tone output, heard through SDL's disk audio driver: the samples it writes are read
// back as square-wave runs, also for a death the console plays. Units: samples at 48 kHz.
#include "platform/SdlToneOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "play/Death.h"
#include "tests/support/PlayRig.h"
#include "tests/support/ToneRuns.h"

namespace sneer {
namespace {

using sneer::testing::Describe;
using sneer::testing::ReadToneRuns;
using sneer::testing::ToneRun;
using sneer::testing::ToneRuns;

// One tick of tone is 33 steps of 1/582.6 s: 2718.85 samples.
constexpr double kTickSamples = 33 * 48000 / 582.6;
// Silence the file must show after the last tone before it is read: the disk driver writes
// through a stdio buffer, so the end of the tones reaches the file only once more follows.
constexpr long kSettledSilenceSamples = 4800;

// Polls until done() holds, giving up after a generous deadline. Returns whether it held. Under
// helgrind on a busy machine one failed open of an ALSA device has taken 50 s (the library
// reads its whole configuration each time).
bool PollUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Every test here sends the output to a file of its own through SDL's disk driver, which writes
// about 20 times faster than real time with a 1 ms delay per buffer (0 would spin, writing
// silence as fast as the disk takes it).
class SdlToneOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/sneer-tones-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = name;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        output_.reset();
        // Whatever SDL or the output printed would land on the game's screen. A failure's own
        // report goes to stdout as well: then it is passed on instead.
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (HasFailure()) {
            std::fputs(out.c_str(), stdout);
        } else {
            EXPECT_EQ(out, "");
        }
        EXPECT_EQ(err, "");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::remove(path_.c_str());
    }

    SdlToneOutput& output(SoundLibraries libraries = {}) {
        if (!output_) output_ = std::make_unique<SdlToneOutput>(libraries);
        return *output_;
    }

    // Waits until the file holds at least `count` runs followed by settled silence.
    ToneRuns WaitForRuns(std::size_t count) {
        ToneRuns runs;
        const bool settled = PollUntil([&] {
            runs = ReadToneRuns(path_);
            return runs.runs.size() >= count &&
                   runs.trailingSilenceSamples >= kSettledSilenceSamples;
        });
        EXPECT_TRUE(settled) << "the file never settled on " << count << " runs:\n"
                             << Describe(runs);
        return runs;
    }

    std::string path_;
    std::unique_ptr<SdlToneOutput> output_;
};

TEST_F(SdlToneOutputTest, DeathTonesAreTenGaplessTicksAlternatingHundredAndFiftyHz) {
    for (int pair = 0; pair < 5; ++pair) {
        output().queueTone(100, 33);
        output().queueTone(50, 33);
    }
    const ToneRuns runs = WaitForRuns(10);
    SCOPED_TRACE(Describe(runs));
    ASSERT_EQ(runs.runs.size(), 10u);
    long total = 0;
    for (std::size_t i = 0; i < runs.runs.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        const ToneRun& run = runs.runs[i];
        const bool hundred = i % 2 == 0;
        EXPECT_EQ(run.halfPeriodMinSamples, hundred ? 240 : 480);
        EXPECT_EQ(run.halfPeriodMaxSamples, hundred ? 240 : 480);
        EXPECT_NEAR(run.lengthSamples, kTickSamples, 1.0);
        if (i > 0) {
            EXPECT_EQ(run.gapBeforeSamples, 0);
        }
        total += run.lengthSamples;
    }
    // The fractions carry from tone to tone: ten ticks end within a sample of 27188.5, where
    // lengths rounded one by one would drift to 27180 or 27190.
    EXPECT_NEAR(total, 10 * kTickSamples, 1.0);
}

// A death as the game plays it, from the turn loop's hand-over on: the console paces the ten
// calls and the real output renders them on SDL's threads, nothing faked but the terminal and the
// clock. This is also the program that runs under memcheck and helgrind. The file is written in
// real time here (a 256-frame buffer every 5 ms), so that the game has the time between its
// calls that a sound card gives it: at 20 times that speed a tone of 57 ms is over in 3 ms, less
// than the game may take between two calls under memcheck on a busy machine.
TEST_F(SdlToneOutputTest, AScriptedDeathSoundsItsTonesThroughTheConsole) {
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    testing::PlayRig rig(output());
    rig.PutEnemy(1, 3, 2, CellCode::Dollar);
    rig.state.cell(2, 2) = CellCode::Player;
    rig.state.cell(3, 2) = CellCode::Enemy;
    rig.state.targetX = 3;
    rig.state.targetY = 2;
    EXPECT_EQ(LoseLife(rig.game), Step::StartLife);
    const ToneRuns runs = WaitForRuns(10);
    SCOPED_TRACE(Describe(runs));
    ASSERT_EQ(runs.runs.size(), 10u);
    for (std::size_t i = 0; i < runs.runs.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        EXPECT_EQ(runs.runs[i].halfPeriodMinSamples, i % 2 == 0 ? 240 : 480);
        if (i > 0) {
            EXPECT_EQ(runs.runs[i].gapBeforeSamples, 0);
        }
    }
    EXPECT_EQ(rig.state.lives, 2);
}

// Each frequency keeps its own half-period; one above what 48 kHz can carry sounds as silence
// for its full length, so the tone after it still starts on time.
TEST_F(SdlToneOutputTest, FrequenciesKeepTheirHalfPeriodsAndUnplayableOnesTheirTime) {
    struct Case {
        int toneHz;
        long halfPeriodMin, halfPeriodMax;  // 0: heard as silence
    };
    const Case cases[] = {
        {37, 648, 649},                                // 24000 / 37 = 648.6
        {1000, 24, 24},  {6000, 4, 4}, {32767, 0, 0},  // above half the sample rate
        {100, 240, 240},
    };
    for (const Case& c : cases) output().queueTone(c.toneHz, 33);
    const ToneRuns runs = WaitForRuns(4);
    SCOPED_TRACE(Describe(runs));
    ASSERT_EQ(runs.runs.size(), 4u);
    std::size_t run = 0;
    long silenceOwed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toneHz) + " Hz");
        if (c.halfPeriodMax == 0) {
            silenceOwed += std::lround(kTickSamples);
            continue;
        }
        const ToneRun& heard = runs.runs[run];
        EXPECT_EQ(heard.halfPeriodMinSamples, c.halfPeriodMin);
        EXPECT_EQ(heard.halfPeriodMaxSamples, c.halfPeriodMax);
        EXPECT_NEAR(heard.lengthSamples, kTickSamples, 1.0);
        if (run > 0) {
            EXPECT_NEAR(heard.gapBeforeSamples, silenceOwed, 1.0);
        }
        silenceOwed = 0;
        ++run;
    }
}

// stop() silences a sounding tone at once, and the output still sounds what comes after.
TEST_F(SdlToneOutputTest, StopCutsTheSoundingToneAndLaterTonesStillSound) {
    constexpr int kHourOfSteps = 582.6 * 3600;
    output().queueTone(100, kHourOfSteps);
    ASSERT_TRUE(PollUntil([&] {
        const ToneRuns runs = ReadToneRuns(path_);
        return !runs.runs.empty() && runs.runs.back().lengthSamples >= 4800;
    })) << Describe(ReadToneRuns(path_));
    output().stop();
    output().queueTone(50, 33);
    ToneRuns runs;
    ASSERT_TRUE(PollUntil([&] {
        runs = ReadToneRuns(path_);
        return !runs.runs.empty() && runs.runs.back().halfPeriodMaxSamples == 480 &&
               runs.trailingSilenceSamples >= kSettledSilenceSamples;
    })) << Describe(runs);
    SCOPED_TRACE(Describe(runs));
    EXPECT_NEAR(runs.runs.back().lengthSamples, kTickSamples, 1.0);
    // Whatever of the hour-long tone reached the file stops well short of it.
    for (const ToneRun& run : runs.runs) EXPECT_LT(run.lengthSamples, 48000L * 60);
}

// idle() comes once the console's timing says the run is over; the device then shuts, but only
// after the last tone has been heard in full.
TEST_F(SdlToneOutputTest, IdleShutsTheDeviceOnlyAfterTheRunHasPlayed) {
    for (int pair = 0; pair < 5; ++pair) {
        output().queueTone(100, 33);
        output().queueTone(50, 33);
    }
    ASSERT_TRUE(PollUntil([&] { return output().deviceOpen(); }));
    output().idle();
    ASSERT_TRUE(PollUntil([&] { return !output().deviceOpen(); }));
    const ToneRuns runs = ReadToneRuns(path_);
    SCOPED_TRACE(Describe(runs));
    ASSERT_EQ(runs.runs.size(), 10u);
    EXPECT_NEAR(runs.runs.back().lengthSamples, kTickSamples, 1.0);
    EXPECT_GT(runs.trailingSilenceSamples, 0);
}

// ALSA is loaded only to silence its printing: without it the tones sound all the same.
TEST_F(SdlToneOutputTest, WithoutTheAlsaLibraryTheTonesStillSound) {
    SoundLibraries libraries;
    libraries.alsa = "libsneer-no-such-asound.so.2";
    output(libraries).queueTone(100, 33);
    output().queueTone(50, 33);
    const ToneRuns runs = WaitForRuns(2);
    SCOPED_TRACE(Describe(runs));
    ASSERT_EQ(runs.runs.size(), 2u);
    EXPECT_EQ(runs.runs[1].halfPeriodMaxSamples, 480);
}

// Without a usable sound device, or without SDL, every operation is silent and harmless, and
// the next run of tones tries the device afresh, in case one has appeared. The disk driver is
// asked for where SDL is missing, so that a library found after all would be heard in the file.
struct NoSoundCase {
    const char* name;
    const char* driver;
    const char* alsaDevice;  // nullptr: ALSA's default
    SoundLibraries libraries;
};

void PrintTo(const NoSoundCase& c, std::ostream* out) { *out << c.name; }

class NoSoundDeviceTest : public ::testing::TestWithParam<NoSoundCase> {};

TEST_P(NoSoundDeviceTest, EveryOperationIsSilentAndHarmless) {
    const NoSoundCase& c = GetParam();
    char file[] = "/tmp/sneer-silence-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", file, 1);
    if (c.alsaDevice) setenv("AUDIODEV", c.alsaDevice, 1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool triedEachRun = false;
    {
        SdlToneOutput output(c.libraries);
        output.queueTone(100, 33);
        output.queueTone(50, 33);
        triedEachRun = PollUntil([&] { return output.finishedOpenAttempts() >= 1; });
        output.queueTone(100, 33);
        output.idle();
        output.queueTone(50, 33);
        triedEachRun =
            triedEachRun && PollUntil([&] { return output.finishedOpenAttempts() >= 2; });
        output.stop();
        output.queueTone(100, 33);
        output.idle();
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const ToneRuns heard = ReadToneRuns(file);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("AUDIODEV");
    std::remove(file);
    EXPECT_TRUE(triedEachRun);
    EXPECT_TRUE(heard.runs.empty()) << Describe(heard);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NoSoundDeviceTest,
    ::testing::Values(NoSoundCase{"NoSuchDriver", "no-such-driver", nullptr, {}},
                      // ALSA itself reports an unknown device on stderr.
                      NoSoundCase{"NoSuchAlsaDevice", "alsa", "sneer-no-such-pcm", {}},
                      NoSoundCase{"NoSdlLibrary", "disk", nullptr, {"libsneer-no-such-sdl.so.0"}},
                      // A library of that name without SDL's functions in it.
                      NoSoundCase{"NoSdlFunctions", "disk", nullptr, {"libm.so.6"}}),
    [](const ::testing::TestParamInfo<NoSoundCase>& info) { return info.param.name; });

TEST(ToneRunEndSampleTest, RunsEndOnWholeSamplesWithoutDrift) {
    struct Case {
        long long runSteps;
        long long endSample;
    };
    const Case cases[] = {
        {0, 0},
        {1, 82},
        {33, 2718},
        {66, 5437},
        {330, 27188},
        {2913, 240000},
        {2913LL * 3600, 864000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runSteps);
        EXPECT_EQ(ToneRunEndSample(c.runSteps), c.endSample);
    }
}

}  // namespace
}  // namespace sneer
