// The narrow interface through which the console reaches a terminal: draw the screen model, wait
// with a deadline for the keys typed, ring the bell, give the terminal back. Each edge implements
// it (PosixTerminal on a POSIX terminal, PageTerminal on the page) and decodes its own input, so
// keys cross as the PC key texts the console queues; tests use ScriptedTerminal (tests/support).
#pragma once

#include <stdexcept>
#include <vector>

#include "console/KeyPress.h"
#include "console/Screen.h"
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

    // Blocks until input arrives or the deadline passes (kNever: no deadline) and appends the
    // keys that came to keys, oldest first, each whole. Returns at once when input is already
    // pending, and may return before the deadline without a key (input that is no key yet, or
    // none: a reply to the terminal's own query), so the caller waits again. Throws
    // ConsoleClosed on end of input or a terminating signal. While the terminal cannot show
    // what the last frame holds, it holds instead: the game stands still, deadline or not,
    // until the screen can be seen again, and then returns.
    virtual void readKeys(Nanos deadline, std::vector<KeyPress>& keys) = 0;

    // How long readKeys has held the game in all, so that the waits can move their deadlines
    // on by as much: time held is no time for the game.
    virtual Nanos timeHeld() const { return Nanos::zero(); }

    // The short beep of the line editor.
    virtual void bell() = 0;

    // Draws the last frame, shows the cursor where the screen's cursor stands and gives the
    // terminal back exactly as it was found. Called once, by EndProgram.
    virtual void finish(const Screen& screen) = 0;
};

}  // namespace sneer
