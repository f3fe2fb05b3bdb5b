// The guardian child: forked while the program has one thread, it blocks in one read on its end
// of a socket pair (no CPU while the program runs), follows whether the program holds the terminal
// raw, and at end of file without "done" puts the saved settings back, resets the colours and the
// cursor's shape, shows the cursor and leaves it on a fresh line at the bottom. Between fork and
// _exit the child calls only async-signal-safe functions, since another library may have threads
// by then.
#include "platform/TerminalGuardian.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/WriteAll.h"

namespace sneer {

namespace {

// The messages on the socket, one byte each.
constexpr char kRaw = 'R';        // the program holds the terminal in raw mode
constexpr char kGivenBack = 'G';  // the program has given it back for a stop
constexpr char kDone = 'D';       // the program has given it back for good: end quietly

// Where the guardian keeps its end of the socket; everything above is closed.
constexpr int kGuardianSocket = 3;

// Colours and attributes off, the terminal's own cursor shape, the cursor shown, then the last
// row and one line further, so that the shell's prompt starts on an empty line below whatever
// the program drew.
constexpr char kGiveBack[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[999;1H\r\n";

// The guardian's signals. Keys that would end or stop the foreground process group (the
// terminal is cooked again while the program is stopped) must not take the guardian away from a
// program that lives on, and a background tcsetattr or write must not stop it. SIGHUP and
// SIGTERM end it as usual: they come with a hang-up or from someone ending everything.
constexpr int kIgnored[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE};

void SetGuardianSignals() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &byDefault, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signalNumber : kIgnored) sigaction(signalNumber, &ignore, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The guardian races the shell: the kernel wakes it when it closes the dead program's files, a
// moment before the shell learns of the death, and the shell then still has to start its next
// command. So nothing here waits: TCSAFLUSH would first wait until the terminal has taken all of
// the program's output, which a busy terminal emulator may take its time over. The keys typed for
// the program and never read are dropped at once instead, so the shell does not run them.
void GiveTerminalBack(const termios& settings) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {}
    WriteAll(STDOUT_FILENO, std::string_view(kGiveBack, sizeof kGiveBack - 1));
}

// The guardian's whole life. Keeps standard input and output (the terminal), standard error
// (already /dev/null) and its socket; any other descriptor held open could keep a pipe or a file
// of someone else's alive.
[[noreturn]] void Guard(int socket, const termios& settings) {
    SetGuardianSignals();
    if (socket != kGuardianSocket) dup2(socket, kGuardianSocket);
    close_range(kGuardianSocket + 1, ~0U, 0);
    bool raw = false;
    char messages[64];
    for (;;) {
        const ssize_t n = read(kGuardianSocket, messages, sizeof messages);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file: the program has died
        for (ssize_t i = 0; i < n; ++i) {
            if (messages[i] == kDone) _exit(0);
            if (messages[i] == kRaw) raw = true;
            if (messages[i] == kGivenBack) raw = false;
        }
    }
    if (raw) GiveTerminalBack(settings);
    _exit(0);
}

}  // namespace

void TerminalGuardian::start(const termios& settings) {
    if (pid_ >= 0) return;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) Guard(ends[1], settings);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    pid_ = pid;
    socket_ = ends[0];
}

void TerminalGuardian::holding(bool raw) { tell(raw ? kRaw : kGivenBack); }

void TerminalGuardian::tell(char message) {
    if (socket_ < 0) return;
    // MSG_NOSIGNAL: a guardian already gone (a hang-up ended it) must not end the program.
    while (send(socket_, &message, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

void TerminalGuardian::release() {
    if (pid_ < 0) return;
    tell(kDone);
    close(socket_);
    socket_ = -1;
    // A guardian stopped from outside could not read "done"; continued, it ends at once.
    kill(pid_, SIGCONT);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
}

}  // namespace sneer
