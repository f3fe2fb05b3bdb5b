// The whole program: the real clock, terminal and sound, one GameState and one console, the step
// loop from start-up to quitting, and the terminal given back on every way out.
// No coordinates: nothing is drawn here.
#include "frontend/Program.h"

#include <cstdio>
#include <exception>

#include "console/Clock.h"
#include "console/PosixTerminal.h"
#include "console/SdlToneOutput.h"
#include "console/TextConsole.h"
#include "frontend/StepLoop.h"
#include "play/Game.h"
#include "play/Random.h"
#include "state/GameState.h"

namespace sneer {

namespace {

// Plays until the program ends; returns the signal that ended it from outside, or 0. Every
// object that holds the terminal is gone when this returns, so the terminal has been given back.
int PlayOnTerminal() {
    SteadyClock clock;
    PosixTerminal terminal(clock);
    // Made after the terminal, so its audio thread inherits the blocked signal mask and the
    // signals reach only the thread that waits for keys.
    SdlToneOutput toneOutput;
    TextConsole console(terminal, clock, toneOutput);
    for (const auto& [bytes, keyText] : terminal.terminfoKeys())
        console.AddKeySequence(bytes, keyText);

    GameState state;
    SeededRandom random;
    Game game{state, console, random};
    try {
        RunGame(game, clock);
    } catch (const ConsoleClosed& closed) {
        return closed.signal;
    }
    return 0;
}

}  // namespace

int RunMeanSneer() {
    if (!StandardStreamsAreTerminals()) {
        std::fputs("mean-sneer: needs a terminal on standard input and output\n", stderr);
        return 1;
    }
    int signalNumber = 0;
    try {
        signalNumber = PlayOnTerminal();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mean-sneer: %s\n", error.what());
        return 1;
    } catch (...) {
        std::fputs("mean-sneer: unexpected error\n", stderr);
        return 1;
    }
    // End of input (signal 0) ends the program as quietly as quitting does.
    if (signalNumber != 0) EndBySignal(signalNumber);
    return 0;
}

}  // namespace sneer
