// A text console on a scripted terminal, a fake clock and a recording tone output, for tests
// that drive the console (or the game through it) without a terminal.
#pragma once

#include "console/TextConsole.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingToneOutput.h"
#include "tests/support/ScriptedTerminal.h"

namespace sneer::testing {

struct ConsoleRig {
    FakeClock clock;
    ScriptedTerminal terminal{clock};
    RecordingToneOutput toneOutput{clock};
    TextConsole console{terminal, clock, toneOutput};
    Nanos start = clock.now();  // the instant the rig was made

    // Time passed since the rig was made.
    Nanos elapsed() { return clock.now() - start; }
};

}  // namespace sneer::testing
