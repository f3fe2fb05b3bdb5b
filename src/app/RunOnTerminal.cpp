// The program's wiring on the real terminal, shared by the game and the console probe.
#include "app/RunOnTerminal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "console/ToneOutput.h"
#include "platform/PosixSignals.h"
#include "platform/PosixTerminal.h"
#include "platform/SdlToneOutput.h"
#include "platform/SteadyClock.h"

namespace sneer {

namespace {

// Returns the signal that ended the program from outside, or 0. Every object that holds the
// terminal is gone when this returns, so the terminal has been given back.
int RunAndGiveBack(TerminalProfile profile, Sound sound, const ConsoleProgram& program) {
    SteadyClock clock;
    PosixTerminal terminal(clock, std::move(profile));
    // Made after the terminal, so that an audio thread inherits the blocked signal mask and the
    // signals reach only the thread that waits for keys.
    std::unique_ptr<ToneOutput> toneOutput;
    if (sound == Sound::Device)
        toneOutput = std::make_unique<SdlToneOutput>();
    else
        toneOutput = std::make_unique<SilentToneOutput>();
    TextConsole console(terminal, clock, *toneOutput);
    try {
        program(console, clock);
    } catch (const ConsoleClosed& closed) {
        return closed.signal;
    }
    return 0;
}

}  // namespace

int RunOnTerminal(const char* programName, Sound sound, const ConsoleProgram& program) {
    if (!StandardStreamsAreTerminals()) {
        std::fprintf(stderr, "%s: needs a terminal on standard input and output\n", programName);
        return 1;
    }
    TerminalProfile profile = StandardOutputProfile();
    if (!profile.cursorAddressing) {
        // Checked before anything reaches the terminal: the screen cannot be drawn without
        // placing the cursor, and output meant for another terminal would only garble this one.
        const char* term = std::getenv("TERM");
        std::fprintf(stderr,
                     "%s: the terminal type \"%s\" cannot place the cursor; run the game in a "
                     "terminal that can, such as xterm (set TERM to match it)\n",
                     programName, term != nullptr ? term : "");
        return 1;
    }
    int signalNumber = 0;
    try {
        signalNumber = RunAndGiveBack(std::move(profile), sound, program);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", programName, error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected error\n", programName);
        return 1;
    }
    // End of input (signal 0) ends the program as quietly as quitting does.
    if (signalNumber != 0) EndBySignal(signalNumber);
    return 0;
}

}  // namespace sneer
