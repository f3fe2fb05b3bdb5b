// Tone timing: when PlayTone returns, what the output is told and when it may go idle, on the
// timer of 582.6 steps a second that starts when a tone is queued while it is halted.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/ToneQueue.h"
#include "tests/support/ConsoleRig.h"

namespace sneer::testing {
namespace {

using Kind = RecordingToneOutput::Kind;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The instant of timer step k after a start at zero: the first nanosecond not before k / 582.6 s.
Nanos Step(long k) { return Nanos(static_cast<long long>(std::ceil(k * 1e9L / 582.6L - 1e-6L))); }

// The death tones: five pairs of (100, 1), (50, 1) from a halted timer.
class DeathTones : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            rig.console.PlayTone(i % 2 == 0 ? 100 : 50, 1);
            returns.push_back(rig.elapsed());
        }
    }
    ConsoleRig rig;
    std::vector<Nanos> returns;  // when each call returned, after the first call's start
};

TEST_F(DeathTones, CallsReturnAtOnceThenOneToneLengthApart) {
    std::vector<Nanos> expected = {Nanos::zero(), Nanos::zero()};
    for (long call = 3; call <= 10; ++call) expected.push_back(Step(33 * (call - 2)));
    EXPECT_EQ(returns, expected);
    // The tenth call returns about 453 ms after the first.
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(returns.back()), milliseconds(453));
}

TEST_F(DeathTones, EachWaitIsOneSleepToTheReturnInstant) {
    ASSERT_EQ(rig.terminal.waits.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.terminal.waits[i].deadline, rig.start + returns[i + 2]);
    }
}

TEST_F(DeathTones, OutputGetsEachToneAsItIsQueued) {
    std::vector<RecordingToneOutput::Event> queued = rig.toneOutput.of(Kind::Queue);
    ASSERT_EQ(queued.size(), 10u);
    for (std::size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queued[i].toneHz, i % 2 == 0 ? 100 : 50);
        EXPECT_EQ(queued[i].steps, kStepsPerTick);
        EXPECT_EQ(queued[i].at, rig.start + returns[i]);
    }
}

// The ten tones sound from step 1 to step 331; the output goes idle a grace after that, and
// only then, even while the game waits for a key meanwhile.
TEST_F(DeathTones, OutputGoesIdleAGraceAfterTheLastToneEnds) {
    EXPECT_TRUE(rig.toneOutput.of(Kind::Idle).empty());
    rig.terminal.typeAt(rig.start + seconds(5), "x");
    EXPECT_EQ(rig.console.WaitAnyKey(), "x");
    std::vector<RecordingToneOutput::Event> idles = rig.toneOutput.of(Kind::Idle);
    ASSERT_EQ(idles.size(), 1u);
    EXPECT_EQ(idles[0].at, rig.start + Step(331) + kToneIdleGrace);
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(Step(331) - Step(1)), milliseconds(566));
}

TEST_F(DeathTones, KeysTypedWhileTonesHoldUpTheGameStayQueued) {
    ConsoleRig typed;
    typed.terminal.typeAt(typed.start + milliseconds(100), "c");
    typed.terminal.typeAt(typed.start + milliseconds(300), "1");
    for (int i = 0; i < 10; ++i) typed.console.PlayTone(i % 2 == 0 ? 100 : 50, 1);
    EXPECT_EQ(typed.elapsed(), returns.back()) << "keys do not cut the tone waits short";
    EXPECT_EQ(typed.console.PollKey(), "c");
    EXPECT_EQ(typed.console.PollKey(), "1");
}

// The timer halts when the last tone ends and starts afresh for the next tone.
TEST(ToneQueue, TimerRestartsAfterItHalted) {
    ConsoleRig rig;
    rig.console.PlayTone(100, 1);
    rig.console.Idle(seconds(2));
    Nanos second = rig.elapsed();
    rig.console.PlayTone(100, 1);
    rig.console.PlayTone(100, 1);
    rig.console.PlayTone(100, 1);
    EXPECT_EQ(rig.elapsed() - second, Step(33)) << "the third tone waits for the first of this run";
}

// A tone queued within the grace keeps the output running: no idle until the new tones end.
TEST(ToneQueue, ToneQueuedDuringTheGraceCancelsTheIdle) {
    ConsoleRig rig;
    rig.console.PlayTone(100, 1);
    rig.console.Idle(Step(34) + milliseconds(50));  // the tone has ended, the grace runs
    Nanos second = rig.elapsed();
    rig.console.PlayTone(50, 2);
    rig.console.Idle(seconds(2));
    std::vector<RecordingToneOutput::Event> idles = rig.toneOutput.of(Kind::Idle);
    ASSERT_EQ(idles.size(), 1u);
    EXPECT_EQ(idles[0].at, rig.start + second + Step(1 + 66) + kToneIdleGrace);
}

// Longer tones: the waiting rule holds the caller until the sounding tone has one step left.
TEST(ToneQueue, LongTonesHoldTheThirdCallUntilTheFirstHasOneStepLeft) {
    ConsoleRig rig;
    rig.console.PlayTone(440, 3);
    rig.console.PlayTone(880, 2);
    EXPECT_EQ(rig.elapsed(), Nanos::zero());
    rig.console.PlayTone(220, 1);
    EXPECT_EQ(rig.elapsed(), Step(99));
    rig.console.PlayTone(220, 1);  // the second tone runs from step 100 to 166
    EXPECT_EQ(rig.elapsed(), Step(165));
    std::vector<RecordingToneOutput::Event> queued = rig.toneOutput.of(Kind::Queue);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].steps, 99);
    EXPECT_EQ(queued[1].steps, 66);
}

// The waiting rule step by step: a call waits while the sounding tone has two or more steps
// left, or while two tones have not started; it returns at once with one step left. The first
// tone of a halted timer sounds from step 1 and is used up on step 34; each call here comes half
// a step into a step, so a wait to the next step is half a step, 0.858 ms.
TEST(ToneQueue, ACallWaitsUntilTheSoundingToneHasOneStepLeft) {
    struct Case {
        const char* what;
        int tonesBefore;  // tones of one tick queued at the start
        long callStep;    // the call comes half a step after this step's instant
        long returnStep;  // the step at whose instant it returns; 0: at once
    };
    const Case cases[] = {
        {"many steps left", 1, 10, 33},
        {"two steps left", 1, 32, 33},
        {"one step left", 1, 33, 0},
        {"the tone used up", 1, 34, 0},
        {"two steps left, one tone waiting", 2, 32, 33},
        {"one step left, one tone waiting", 2, 33, 0},
        {"one step left of the second tone, one waiting", 3, 66, 0},
        {"two steps left of the second tone, one waiting", 3, 65, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        for (int i = 0; i < c.tonesBefore; ++i) rig.console.PlayTone(100, 1);
        const Nanos callAt = Step(c.callStep) + (Step(c.callStep + 1) - Step(c.callStep)) / 2;
        ASSERT_LE(rig.elapsed(), callAt);
        rig.console.Idle(callAt - rig.elapsed());
        rig.console.PlayTone(50, 1);
        EXPECT_EQ(rig.elapsed(), c.returnStep == 0 ? callAt : Step(c.returnStep));
    }
}

// Frequencies no tone generator sounds keep their time in silence, and a tone without length
// is no tone.
TEST(ToneQueue, OutOfRangeTonesKeepTheirTimeInSilence) {
    struct {
        int toneHz;
        int soundHz;
    } const cases[] = {{36, 0}, {0, 0}, {-100, 0}, {37, 37}, {32767, 32767}, {32768, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toneHz);
        ConsoleRig rig;
        for (int i = 0; i < 3; ++i) rig.console.PlayTone(c.toneHz, 1);
        EXPECT_EQ(rig.elapsed(), Step(33));
        std::vector<RecordingToneOutput::Event> queued = rig.toneOutput.of(Kind::Queue);
        ASSERT_EQ(queued.size(), 3u);
        EXPECT_EQ(queued[0].toneHz, c.soundHz);
        EXPECT_EQ(queued[0].steps, 33);
    }
}

TEST(ToneQueue, ToneWithoutLengthIsIgnored) {
    ConsoleRig rig;
    for (int ticks : {0, -1}) rig.console.PlayTone(100, ticks);
    EXPECT_TRUE(rig.toneOutput.events.empty());
    EXPECT_TRUE(rig.terminal.waits.empty());
}

TEST(ToneQueue, StopForgetsTheTonesAndNeverIdles) {
    FakeClock clock;
    RecordingToneOutput output(clock);
    ToneQueue queue(output);
    Nanos t0 = clock.now();
    queue.queue(100, 1, t0);
    queue.queue(50, 1, t0);
    EXPECT_NE(queue.nextEvent(), kNever);
    queue.stop();
    EXPECT_EQ(queue.nextEvent(), kNever);
    EXPECT_FALSE(queue.running());
    EXPECT_EQ(queue.readyAt(t0), t0);
    queue.update(t0 + seconds(10));
    EXPECT_TRUE(output.of(Kind::Idle).empty());
    EXPECT_EQ(output.of(Kind::Stop).size(), 1u);
}

}  // namespace
}  // namespace sneer::testing
