// The real terminal: standard input and output in raw mode on termios, waits in ppoll with a
// deadline, drawing through Renderer, and the terminal given back on every way out.
#pragma once

#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "console/Clock.h"
#include "console/Renderer.h"
#include "console/Terminal.h"

namespace sneer {

// True when standard input and standard output are both terminals.
bool StandardStreamsAreTerminals();

class PosixTerminal final : public Terminal {
public:
    // Saves the terminal's settings, enters raw mode without echo and signal keys, hides the
    // cursor and installs the signal handlers. Needs StandardStreamsAreTerminals().
    explicit PosixTerminal(Clock& clock);
    // Gives the terminal back if finish has not (an exception or a signal unwound the program).
    ~PosixTerminal() override;

    void present(const Screen& screen, bool blinkOn) override;
    void readInput(Nanos deadline, std::size_t maxBytes, std::string& bytes) override;
    void bell() override;
    void finish(const Screen& screen) override;

    // Extra key strings that terminfo names for this terminal, as (bytes, key text) pairs for the
    // key decoder.
    std::vector<std::pair<std::string, std::string>> terminfoKeys() const;

    // Restores the terminal at once (idempotent).
    void restore();

private:
    // The implementer's.
    Clock& clock_;
    Renderer renderer_;
    termios saved_{};
    bool raw_ = false;
};

// Ends the process as the signal would have, after the terminal has been given back.
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace sneer
