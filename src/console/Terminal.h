// The narrow interface through which the console reaches a terminal: draw the screen model, wait
// for input bytes with a deadline, ring the bell, give the terminal back. PosixTerminal is the real
// one; tests use ScriptedTerminal (tests/support).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "console/Screen.h"
#include "console/TerminalReply.h"
#include "console/Time.h"

namespace sneer {

// Thrown out of a wait when the program must end from outside: the input reached end of file or
// hung up (signal 0), or a terminating signal arrived. The program's wiring gives the terminal
// back and ends.
struct ConsoleClosed : std::runtime_error {
    explicit ConsoleClosed(int signalNumber)
        : std::runtime_error(signalNumber == 0 ? "input closed" : "terminated by signal"),
          signal(signalNumber) {}
    int signal;  // 0 for end of input
};

class Terminal {
public:
    virtual ~Terminal() = default;

    // Draws the model: only the cells that changed since the last frame, in one write.
    // blinkOn is the phase of the software blink: when false, blinking cells show their background.
    virtual void present(const Screen& screen, bool blinkOn) = 0;

    // Blocks until input arrives or the deadline passes (kNever: no deadline) and appends at most
    // maxBytes bytes to bytes (none when maxBytes is 0: then it only waits). Returns at once when
    // bytes are already pending. Throws ConsoleClosed on end of input or a terminating signal.
    // While the terminal cannot show what the last frame holds, it holds instead: the game
    // stands still, deadline or not, until the screen can be seen again, and then returns.
    virtual void readInput(Nanos deadline, std::size_t maxBytes, std::string& bytes) = 0;

    // How long readInput has held the game in all, so that the waits can move their deadlines
    // on by as much: time held is no time for the game.
    virtual Nanos timeHeld() const { return Nanos::zero(); }

    // A reply to one of the terminal's own queries, found in the input that readInput gave and
    // taken out of it: none reaches the key queue.
    virtual void replied(const TerminalReply& reply) { static_cast<void>(reply); }

    // The short beep of the line editor.
    virtual void bell() = 0;

    // Draws the last frame, shows the cursor where the screen's cursor stands and gives the
    // terminal back exactly as it was found. Called once, by EndProgram.
    virtual void finish(const Screen& screen) = 0;
};

}  // namespace sneer
