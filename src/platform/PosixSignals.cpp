// The signal handler, its one flag word, and the ends of the program by signal.
#include "platform/PosixSignals.h"

#include <atomic>
#include <cstdlib>

namespace sneer {

namespace {

constexpr int kHandled[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT};

static_assert(std::atomic<unsigned>::is_always_lock_free,
              "the handler may only touch a lock-free flag");

// The signals noted by the handler and not yet acted on. The handler runs only inside the
// terminal's ppoll, which acts on the bits once ppoll returns.
std::atomic<unsigned> pendingSignals{0};

void NoteSignal(int signalNumber) {
    pendingSignals.fetch_or(SignalBit(signalNumber), std::memory_order_relaxed);
}

sigset_t OneSignal(int signalNumber) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    return set;
}

}  // namespace

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kHandled) sigaddset(&set, signalNumber);
    return set;
}

unsigned TakePendingSignals() { return pendingSignals.exchange(0, std::memory_order_relaxed); }

unsigned PendingSignals() { return pendingSignals.load(std::memory_order_relaxed); }

SignalSetup InstallSignalHandlers() {
    SignalSetup setup;
    sigset_t handled = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &handled, &setup.previousMask);
    setup.waitMask = setup.previousMask;
    for (int signalNumber : kHandled) sigdelset(&setup.waitMask, signalNumber);

    struct sigaction action {};
    action.sa_handler = NoteSignal;
    action.sa_mask = handled;
    action.sa_flags = 0;
    for (int signalNumber : kHandled)
        sigaction(signalNumber, &action, &setup.previous[signalNumber]);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    setup.installed = true;
    return setup;
}

void RemoveSignalHandlers(SignalSetup& setup) {
    if (!setup.installed) return;
    setup.installed = false;
    for (int signalNumber : kHandled)
        sigaction(signalNumber, &setup.previous[signalNumber], nullptr);
    // A signal that came after the last wait now meets its old disposition: a SIGTERM sent while
    // the terminal was being given back still ends the program, now that the terminal is sane.
    pthread_sigmask(SIG_SETMASK, &setup.previousMask, nullptr);
}

void StopAsByDefault() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    struct sigaction noting {};
    sigaction(SIGTSTP, &byDefault, &noting);
    // Raised while blocked, it waits; unblocking it lets the default action stop the process
    // right there, and the unblock call returns once the process is continued. In an orphaned
    // process group the kernel drops it and nothing stops.
    raise(SIGTSTP);
    sigset_t tstp = OneSignal(SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &noting, nullptr);

    // The SIGCONT that continued the process waits, blocked; take it now.
    sigset_t cont = OneSignal(SIGCONT);
    sigset_t waiting;
    sigpending(&waiting);
    if (sigismember(&waiting, SIGCONT) == 1) {
        timespec zero{};
        sigtimedwait(&cont, nullptr, &zero);
    }
    pendingSignals.fetch_and(~SignalBit(SIGCONT), std::memory_order_relaxed);
}

void EndBySignal(int signalNumber) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signalNumber, &byDefault, nullptr);
    raise(signalNumber);
    sigset_t one = OneSignal(signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    // Only a signal whose default is not to end the process gets here.
    std::_Exit(128 + signalNumber);
}

}  // namespace sneer
