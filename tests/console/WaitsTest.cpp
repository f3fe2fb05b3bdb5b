// The console's waits: each draws the screen before it sleeps, sleeps in one readKeys per
// event (never spinning), ends on its deadline or on a key, keeps keys queued, and wakes for the
// software blink only while a cell blinks. Also EndProgram.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ConsoleRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Every wait was made after a frame showing what had been written before it began.
TEST(Waits, DrawBeforeBlocking) {
    struct {
        const char* name;
        void (*wait)(TextConsole&);
    } const cases[] = {
        {"Idle", [](TextConsole& c) { c.Idle(milliseconds(20)); }},
        {"WaitKeyFor", [](TextConsole& c) { c.WaitKeyFor(milliseconds(20)); }},
        {"WaitAnyKey", [](TextConsole& c) { c.WaitAnyKey(); }},
        {"PlayTone",
         [](TextConsole& c) {
             for (int i = 0; i < 4; ++i) c.PlayTone(100, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        rig.terminal.typeAt(rig.start + milliseconds(500), "x");
        rig.console.PrintText("drawn");
        c.wait(rig.console);
        ASSERT_FALSE(rig.terminal.waits.empty());
        EXPECT_GE(rig.terminal.waits.front().framesBefore, 1);
        EXPECT_EQ(Block(rig.terminal.lastFrame, 1, 1), "drawn");
    }
}

// While the terminal holds the game (its screen cannot be seen), no game time passes: a turn's
// key wait and a board delay end as much later as the hold lasted, and a key typed during the
// hold is taken once it is over.
TEST(Waits, AHoldMovesTheirDeadlinesOn) {
    struct {
        const char* name;
        int keyAtMs;  // -1: no key
        bool idle;    // Idle instead of WaitKeyFor
        std::string key;
        Nanos elapsed;
    } const cases[] = {
        {"key wait, no key", -1, false, "", milliseconds(10'400)},
        {"key wait, a key typed during the hold", 5'000, false, "7", milliseconds(10'100)},
        {"key wait, a key after the hold", 10'300, false, "7", milliseconds(10'300)},
        {"board delay", -1, true, "", milliseconds(10'400)},
        {"board delay, a key during the hold stays queued", 5'000, true, "7", milliseconds(10'400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        rig.terminal.holdAt(rig.start + milliseconds(100), seconds(10));
        if (c.keyAtMs >= 0) rig.terminal.typeAt(rig.start + milliseconds(c.keyAtMs), "7");
        if (c.idle) {
            rig.console.Idle(milliseconds(400));
            EXPECT_EQ(rig.elapsed(), c.elapsed);
            EXPECT_EQ(rig.console.PollKey(), c.key);
        } else {
            EXPECT_EQ(rig.console.WaitKeyFor(milliseconds(400)), c.key);
            EXPECT_EQ(rig.elapsed(), c.elapsed);
        }
    }
}

// The tone queue's timer runs on through a hold, so a PlayTone waiting for it returns as soon
// as the hold is over and its tone is due, not a hold's length after that.
TEST(Waits, AHoldLeavesTheToneTimingAlone) {
    ConsoleRig rig;
    rig.terminal.holdAt(rig.start + milliseconds(10), seconds(1));
    for (int i = 0; i < 3; ++i) rig.console.PlayTone(100, 1);
    EXPECT_EQ(rig.elapsed(), milliseconds(1'010));
}

TEST(Waits, WaitKeyForEndsOnTheKeyOrAfterTheTimeout) {
    struct {
        const char* name;
        int keyAtMs;  // -1: no key
        std::string key;
        Nanos elapsed;
    } const cases[] = {
        {"key in time", 100, "7", milliseconds(100)},
        {"no key", -1, "", milliseconds(400)},
        {"key too late", 401, "", milliseconds(400)},
        {"key right at the end", 400, "7", milliseconds(400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        if (c.keyAtMs >= 0) rig.terminal.typeAt(rig.start + milliseconds(c.keyAtMs), "7");
        EXPECT_EQ(rig.console.WaitKeyFor(milliseconds(400)), c.key);
        EXPECT_EQ(rig.elapsed(), c.elapsed);
        EXPECT_EQ(rig.terminal.waits.size(), 1u) << "one sleep is enough";
    }
}

TEST(Waits, WaitKeyForTakesAQueuedKeyWithoutSleeping) {
    ConsoleRig rig;
    rig.terminal.type("12");
    EXPECT_EQ(rig.console.PollKey(), "1");
    std::size_t waitsBefore = rig.terminal.waits.size();
    EXPECT_EQ(rig.console.WaitKeyFor(milliseconds(400)), "2");
    EXPECT_EQ(rig.elapsed(), Nanos::zero());
    EXPECT_EQ(rig.terminal.waits.size(), waitsBefore);
}

TEST(Waits, WaitAnyKeyWaitsAsLongAsItTakes) {
    ConsoleRig rig;
    rig.terminal.typeAt(rig.start + seconds(90), "q");
    EXPECT_EQ(rig.console.WaitAnyKey(), "q");
    EXPECT_EQ(rig.elapsed(), seconds(90));
    ASSERT_EQ(rig.terminal.waits.size(), 1u);
    EXPECT_EQ(rig.terminal.waits.front().deadline, kNever);
}

TEST(Waits, EndOfInputDuringAWaitEndsTheProgramFromOutside) {
    ConsoleRig rig;
    EXPECT_THROW(rig.console.WaitAnyKey(), ConsoleClosed);
}

// Idle lets its whole time pass; keys typed meanwhile are kept for later polls.
TEST(Waits, IdleCollectsKeysAndRunsToItsEnd) {
    ConsoleRig rig;
    rig.terminal.typeAt(rig.start + milliseconds(5), "4");
    rig.terminal.typeAt(rig.start + milliseconds(15), "6");
    rig.console.Idle(milliseconds(20));
    EXPECT_EQ(rig.elapsed(), milliseconds(20));
    EXPECT_EQ(rig.console.PollKey(), "4");
    EXPECT_EQ(rig.console.PollKey(), "6");
    EXPECT_EQ(rig.console.PollKey(), "");
}

TEST(Waits, IdleWithNothingToDoSleepsOnce) {
    ConsoleRig rig;
    rig.console.PrintText("no blinking here");
    rig.console.Idle(seconds(3));
    ASSERT_EQ(rig.terminal.waits.size(), 1u);
    EXPECT_EQ(rig.terminal.waits.front().deadline, rig.start + seconds(3));
}

// While a cell blinks, a wait wakes on each 250 ms toggle and draws the other phase.
TEST(Waits, BlinkingCellWakesTheWaitOnEveryToggle) {
    ConsoleRig rig;
    rig.console.SetColour(20, 0);
    rig.console.PrintText("*");
    rig.console.Idle(seconds(1));
    std::vector<Nanos> wakes;
    for (const ScriptedTerminal::Wait& wait : rig.terminal.waits)
        wakes.push_back(wait.deadline - rig.start);
    EXPECT_EQ(wakes, (std::vector<Nanos>{milliseconds(250), milliseconds(500), milliseconds(750),
                                         seconds(1)}));
    // The fake clock starts on a toggle with the cell shown; four toggles later it is shown
    // again, and one more hides it.
    EXPECT_TRUE(rig.terminal.lastBlinkOn);
    rig.console.Idle(milliseconds(300));
    EXPECT_FALSE(rig.terminal.lastBlinkOn);
}

TEST(Waits, BlinkPhaseAlternatesBetweenFrames) {
    ConsoleRig rig;
    rig.console.SetColour(20, 0);
    rig.console.PrintText("*");
    std::vector<bool> phases;
    for (int i = 0; i < 4; ++i) {
        rig.console.Idle(milliseconds(250));
        phases.push_back(rig.terminal.lastBlinkOn);
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
}

TEST(EndProgram, GivesTheTerminalBackOnceAndStopsTheTones) {
    ConsoleRig rig;
    rig.console.PlayTone(100, 1);
    rig.console.MoveCursor(7, 9);
    rig.console.PrintText("end");
    rig.console.EndProgram();
    EXPECT_TRUE(rig.console.ended());
    EXPECT_EQ(rig.terminal.finishes, 1);
    EXPECT_EQ(Block(rig.terminal.lastFrame, 7, 7), "        end");
    EXPECT_EQ(rig.terminal.lastFrame.cursorColumn, 12);
    ASSERT_EQ(rig.toneOutput.of(RecordingToneOutput::Kind::Stop).size(), 1u);

    // Afterwards nothing happens, and waits return at once.
    std::size_t waitsBefore = rig.terminal.waits.size();
    rig.console.EndProgram();
    rig.console.PrintText("more");
    rig.console.Idle(seconds(5));
    EXPECT_EQ(rig.console.WaitAnyKey(), "");
    EXPECT_EQ(rig.console.WaitKeyFor(seconds(1)), "");
    rig.console.PlayTone(50, 1);
    EXPECT_EQ(rig.terminal.finishes, 1);
    EXPECT_EQ(rig.terminal.waits.size(), waitsBefore);
    EXPECT_EQ(rig.elapsed(), Nanos::zero());
    EXPECT_EQ(Block(rig.console.screen(), 7, 7), "        end");
    EXPECT_EQ(rig.toneOutput.of(RecordingToneOutput::Kind::Queue).size(), 1u);
    EXPECT_TRUE(rig.toneOutput.of(RecordingToneOutput::Kind::Idle).empty());
}

TEST(Beep, RingsTheTerminalBell) {
    ConsoleRig rig;
    rig.console.Beep();
    EXPECT_EQ(rig.terminal.bells, 1);
}

}  // namespace
}  // namespace sneer::testing
