// The signals the real terminal acts on: one handler that only notes which arrived, the masks
// that keep them blocked except inside the terminal's ppoll, and the default stop for SIGTSTP.
#pragma once

#include <signal.h>

namespace sneer {

// SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP and SIGCONT.
sigset_t HandledSignals();

// One bit per signal number.
constexpr unsigned SignalBit(int signalNumber) { return 1u << static_cast<unsigned>(signalNumber); }

// The handled signals' bits that arrived since the last call, cleared by taking them.
unsigned TakePendingSignals();
// The same bits, left for TakePendingSignals.
unsigned PendingSignals();

// What the process had before InstallSignalHandlers, for putting it back.
struct SignalSetup {
    sigset_t previousMask{};
    sigset_t waitMask{};  // the mask to wait with: previousMask without the handled signals
    struct sigaction previous[32]{};
    bool installed = false;
};

// Blocks the handled signals in the calling thread (threads started later inherit the block, so
// only the waiting thread ever runs the handler), installs the noting handler for each and
// ignores SIGPIPE (a write to a closed terminal must fail with an error, not end the program).
SignalSetup InstallSignalHandlers();

// Puts back the dispositions and the mask found by InstallSignalHandlers.
void RemoveSignalHandlers(SignalSetup& setup);

// Stops the process as SIGTSTP's default action would, and returns once it is continued. A
// SIGCONT noted meanwhile is taken, so the caller repaints once, not twice.
void StopAsByDefault();

// Ends the process as the signal would have, after the terminal has been given back.
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace sneer
