// The guardian child: forked while the program has one thread, it blocks in one read on its end
// of a socket pair (no CPU while the program runs), follows whether the program holds the terminal
// raw, and at end of file without "done" puts the saved settings back and sends the program's
// own give-back: colours, keypad, the cursor's shape and colour, the cursor shown on a fresh line. Between fork and
// _exit the child calls only async-signal-safe functions, since another library may have threads
// by then.
#include "platform/TerminalGuardian.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/WriteAll.h"

namespace sneer {

namespace {

// The messages on the socket, one byte each.
constexpr char kRaw = 'R';        // the program holds the terminal in raw mode
constexpr char kGivenBack = 'G';  // the program has given it back for a stop
constexpr char kDone = 'D';       // the program has given it back for good: end quietly
constexpr char kCursor = 'C';     // the cursor's shape or colour has been changed
// '0' to '9': the size notice takes that many rows at the bottom.
constexpr int kMostNoticeRows = 9;

// Where the guardian keeps its end of the socket; everything above is closed.
constexpr int kGuardianSocket = 3;

// Then the last row and one line further, so that the shell's prompt starts on a fresh line
// below whatever the program drew, in the terminal's own colours; or, while the size notice
// shows, the first of its rows, erased.
constexpr char kFreshLine[] = "\x1b[999;1H\r\n\x1b[J";
constexpr char kLastRow[] = "\x1b[999;1H";
constexpr char kUp[] = "\x1b[1A";
constexpr char kEraseBelow[] = "\r\x1b[J";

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
// The same bytes as the program's own give-back, so a death leaves the terminal as a normal end
// would, the cursor's shape and colour included where they were changed.
struct GiveBack {
    std::string_view terminal;
    std::string_view cursor;
};

void GiveTerminalBack(const termios& settings, const GiveBack& bytes, bool cursor, int noticeRows) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {}
    WriteAll(STDOUT_FILENO, bytes.terminal);
    if (cursor) WriteAll(STDOUT_FILENO, bytes.cursor);
    if (noticeRows == 0) {
        WriteAll(STDOUT_FILENO, std::string_view(kFreshLine, sizeof kFreshLine - 1));
        return;
    }
    WriteAll(STDOUT_FILENO, std::string_view(kLastRow, sizeof kLastRow - 1));
    for (int row = 1; row < noticeRows; ++row)
        WriteAll(STDOUT_FILENO, std::string_view(kUp, sizeof kUp - 1));
    WriteAll(STDOUT_FILENO, std::string_view(kEraseBelow, sizeof kEraseBelow - 1));
}

// The guardian's whole life. Keeps standard input and output (the terminal), standard error
// (already /dev/null) and its socket; any other descriptor held open could keep a pipe or a file
// of someone else's alive.
[[noreturn]] void Guard(int socket, const termios& settings, const GiveBack& bytes) {
    SetGuardianSignals();
    if (socket != kGuardianSocket) dup2(socket, kGuardianSocket);
    close_range(kGuardianSocket + 1, ~0U, 0);
    bool raw = false;
    bool cursor = false;
    int noticeRows = 0;
    char messages[64];
    for (;;) {
        const ssize_t n = read(kGuardianSocket, messages, sizeof messages);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file: the program has died
        for (ssize_t i = 0; i < n; ++i) {
            if (messages[i] == kDone) _exit(0);
            if (messages[i] == kRaw) raw = true;
            if (messages[i] == kGivenBack) raw = false;
            if (messages[i] == kCursor) cursor = true;
            if (messages[i] >= '0' && messages[i] <= '0' + kMostNoticeRows)
                noticeRows = messages[i] - '0';
        }
    }
    if (raw) GiveTerminalBack(settings, bytes, cursor, noticeRows);
    _exit(0);
}

}  // namespace

void TerminalGuardian::start(const termios& settings, std::string giveBack,
                             std::string cursorGiveBack) {
    if (pid_ >= 0) return;
    // Made before the fork: the child only reads them.
    giveBack_ = std::move(giveBack);
    cursorGiveBack_ = std::move(cursorGiveBack);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) Guard(ends[1], settings, GiveBack{giveBack_, cursorGiveBack_});
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    pid_ = pid;
    socket_ = ends[0];
}

void TerminalGuardian::holding(bool raw) { tell(raw ? kRaw : kGivenBack); }

void TerminalGuardian::cursorChanged() { tell(kCursor); }

void TerminalGuardian::noticeRows(int rows) {
    tell(static_cast<char>('0' + std::clamp(rows, 0, kMostNoticeRows)));
}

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
