// The guardian child: forked while the program has one thread, it blocks in one read on its end
// of a socket pair (no CPU while the program runs), follows whether the program holds the terminal
// raw, and at end of file without "done" puts the saved settings back and sends the program's
// own give-back: colours, keypad, the cursor's shape and colour, the cursor shown on a fresh
// line. Between fork and _exit the child calls only async-signal-safe functions and allocates
// nothing, since another library may have threads by then.
#include "platform/TerminalGuardian.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/WriteAll.h"
#include "terminal/ByteTerminal.h"
#include "terminal/CursorStyleQuery.h"
#include "terminal/CursorStyleReply.h"
#include "terminal/ReplyForms.h"

namespace sneer {

namespace {

// The messages on the socket, each a tag byte, a length byte and that many bytes of payload, so
// that no payload (a style's "2", say) can be read as a message of its own.
constexpr char kRaw = 'R';        // the program holds the terminal in raw mode
constexpr char kGivenBack = 'G';  // the program has given it back for a stop
constexpr char kDone = 'D';       // the program has given it back for good: end quietly
constexpr char kCursor = 'C';     // the cursor's shape or colour has been changed
constexpr char kNotice = 'N';     // payload: one byte, the rows the size notice takes
constexpr char kShape = 'S';      // payload: the bytes that give the cursor its shape back
constexpr char kQuery = 'Q';      // payload: one byte, 1 while a device attributes answer is due
constexpr int kMostNoticeRows = 9;
constexpr std::size_t kFrameHead = 2;

// What a refusal to start without the guardian begins with.
constexpr std::string_view kCannotGuard =
    "cannot start the process that gives the terminal back should the game be killed: ";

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

// What the guardian knows, as the program's messages left it.
struct Watch {
    bool raw = false;
    bool cursor = false;
    bool queryOutstanding = false;
    int noticeRows = 0;
    char shape[TerminalGuardian::kMostShapeBytes] = {};
    std::size_t shapeLength = 0;

    void setShape(std::string_view bytes) {
        shapeLength = std::min(bytes.size(), sizeof shape);
        if (shapeLength > 0) std::memcpy(shape, bytes.data(), shapeLength);
    }
};

// Acts on one message; false for "done".
bool Take(Watch& watch, char tag, std::string_view payload) {
    switch (tag) {
    case kDone: return false;
    case kRaw: watch.raw = true; break;
    case kGivenBack: watch.raw = false; break;
    case kCursor: watch.cursor = true; break;
    case kNotice:
        if (!payload.empty())
            watch.noticeRows = std::clamp(static_cast<int>(payload[0]), 0, kMostNoticeRows);
        break;
    case kShape: watch.setShape(payload); break;
    case kQuery: watch.queryOutstanding = !payload.empty() && payload[0] != 0; break;
    default: break;
    }
    return true;
}

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A shell with job control takes the terminal for its own process group once the program has
// died; from then on what comes in is the shell's to read, and the guardian only drops what had
// come for the program and gives the settings, modes and cursor back.
bool ShellHasTerminal() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

// Reads what the terminal sends until its device attributes answer has come, or kReplyWait has
// passed, so that neither it nor the answers before it reach the shell. A cursor style answer
// among them becomes the style given back. The replies are read by the key decoder's own forms.
void AwaitAttributes(Watch& watch) {
    char in[kInputReadBytes];
    std::size_t length = 0;
    CursorStyleQuery query(CursorQueryState::Awaiting);
    const long long deadline = NowMs() + kReplyWait.count();
    while (query.awaiting()) {
        const long long left = deadline - NowMs();
        if (left <= 0) return;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (input.revents & POLLIN) == 0) return;
        // The shell's input now: what comes is its own to read.
        if (ShellHasTerminal()) return;
        if (length == sizeof in) length = 0;  // no answer is that long: what came was keys
        const ssize_t n = read(STDIN_FILENO, in + length, sizeof in - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        length += static_cast<std::size_t>(n);
        const std::string_view got(in, length);
        for (std::size_t at = got.find('\x1b'); at != std::string_view::npos;
             at = got.find('\x1b', at + 1)) {
            const grammar::ReplyAtFront reply = grammar::ScanReply(got.substr(at));
            if (!reply.whole) continue;
            const std::optional<CursorQueryEvent> meaning = MeaningOf(reply.kind, reply.body);
            if (!meaning) continue;
            const CursorQueryAction action = query.on(*meaning);
            if (action == CursorQueryAction::Settle || action == CursorQueryAction::UseCursor)
                return;
            if (action != CursorQueryAction::GiveBackStyle) continue;
            const std::array<char, 5> shape = ShapeOfStyle(CursorStyleOf(reply.body)[0]);
            watch.setShape(std::string_view(shape.data(), shape.size()));
        }
    }
}

// The guardian races the shell: the kernel wakes it when it closes the dead program's files, a
// moment before the shell learns of the death, and the shell then still has to start its next
// command. So nothing here waits but for an answer the terminal still owes: TCSAFLUSH would
// first wait until the terminal has taken all of the program's output, which a busy terminal
// emulator may take its time over. The keys typed for the program and never read are dropped
// at once instead, so the shell does not run them. The same bytes as the program's own
// give-back, so a death leaves the terminal as a normal end would, the cursor's shape and colour
// included where they were changed.
struct GiveBack {
    std::string_view terminal;
    std::string_view colour;
};

void GiveTerminalBack(const termios& settings, const GiveBack& bytes, Watch& watch) {
    if (watch.queryOutstanding && !ShellHasTerminal()) AwaitAttributes(watch);
    // Whatever came before this is the program's, typed for it or owed to it, even where the
    // shell has just taken the terminal.
    tcflush(STDIN_FILENO, TCIFLUSH);
    // Set even where the shell has the terminal already: not every shell puts its settings back
    // after a job a signal ended (dash does not), and a terminal left raw is the worse fault.
    while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {}
    WriteAll(STDOUT_FILENO, bytes.terminal);
    if (watch.cursor) {
        WriteAll(STDOUT_FILENO, std::string_view(watch.shape, watch.shapeLength));
        WriteAll(STDOUT_FILENO, bytes.colour);
    }
    if (watch.noticeRows == 0) {
        WriteAll(STDOUT_FILENO, std::string_view(kFreshLine, sizeof kFreshLine - 1));
        return;
    }
    WriteAll(STDOUT_FILENO, std::string_view(kLastRow, sizeof kLastRow - 1));
    for (int row = 1; row < watch.noticeRows; ++row)
        WriteAll(STDOUT_FILENO, std::string_view(kUp, sizeof kUp - 1));
    WriteAll(STDOUT_FILENO, std::string_view(kEraseBelow, sizeof kEraseBelow - 1));
}

// The guardian's whole life. Keeps standard input and output (the terminal), standard error
// (already /dev/null) and its socket; any other descriptor held open could keep a pipe or a file
// of someone else's alive.
[[noreturn]] void Guard(int socket, const termios& settings, const GiveBack& bytes,
                        std::string_view shape) {
    SetGuardianSignals();
    if (socket != kGuardianSocket) dup2(socket, kGuardianSocket);
    close_range(kGuardianSocket + 1, ~0U, 0);
    // Forked just before raw mode: a death before it only puts back settings still in force.
    Watch watch;
    watch.raw = true;
    watch.setShape(shape);
    // Room for a whole message and one more read; a message is never cut at a read's end.
    char messages[kFrameHead + 255 + 64];
    std::size_t kept = 0;
    for (;;) {
        const ssize_t n = read(kGuardianSocket, messages + kept, sizeof messages - kept);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file: the program has died
        kept += static_cast<std::size_t>(n);
        std::size_t at = 0;
        while (kept - at >= kFrameHead) {
            const std::size_t length = static_cast<unsigned char>(messages[at + 1]);
            if (kept - at < kFrameHead + length) break;
            if (!Take(watch, messages[at], std::string_view(messages + at + kFrameHead, length)))
                _exit(0);
            at += kFrameHead + length;
        }
        std::memmove(messages, messages + at, kept - at);
        kept -= at;
    }
    if (watch.raw) GiveTerminalBack(settings, bytes, watch);
    _exit(0);
}

}  // namespace

void TerminalGuardian::start(const termios& settings, std::string giveBack,
                             std::string shapeGiveBack, std::string colourGiveBack) {
    if (pid_ >= 0) return;
    // Made before the fork: the child only reads them.
    giveBack_ = std::move(giveBack);
    shapeGiveBack_ = std::move(shapeGiveBack);
    colourGiveBack_ = std::move(colourGiveBack);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        const int error = errno;
        std::string why(kCannotGuard);
        rlimit files{};
        if ((error == EMFILE || error == ENFILE) && getrlimit(RLIMIT_NOFILE, &files) == 0) {
            why += "too few file descriptors (the limit, ulimit -n, is " +
                   std::to_string(files.rlim_cur) + "); raise it";
        } else {
            why += std::strerror(error);
        }
        throw std::runtime_error(why);
    }
    const pid_t pid = fork();
    if (pid == 0) Guard(ends[1], settings, GiveBack{giveBack_, colourGiveBack_}, shapeGiveBack_);
    const int forkError = errno;
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        throw std::runtime_error(std::string(kCannotGuard) + std::strerror(forkError));
    }
    pid_ = pid;
    socket_ = ends[0];
    toldRaw_ = true;
}

void TerminalGuardian::holding(bool raw) {
    if (raw == toldRaw_) return;
    toldRaw_ = raw;
    tell(raw ? kRaw : kGivenBack);
}

void TerminalGuardian::cursorChanged() { tell(kCursor); }

void TerminalGuardian::noticeRows(int rows) {
    const char count = static_cast<char>(std::clamp(rows, 0, kMostNoticeRows));
    tell(kNotice, std::string_view(&count, 1));
}

void TerminalGuardian::shapeGiveBack(std::string_view bytes) {
    tell(kShape, bytes.substr(0, kMostShapeBytes));
}

void TerminalGuardian::queryOutstanding(bool outstanding) {
    const char flag = outstanding ? 1 : 0;
    tell(kQuery, std::string_view(&flag, 1));
}

void TerminalGuardian::tell(char tag, std::string_view payload) {
    if (socket_ < 0) return;
    char frame[kFrameHead + kMostShapeBytes];
    const std::size_t length = std::min(payload.size(), kMostShapeBytes);
    frame[0] = tag;
    frame[1] = static_cast<char>(length);
    if (length > 0) std::memcpy(frame + kFrameHead, payload.data(), length);
    // One send a message, and MSG_NOSIGNAL: a guardian already gone (a hang-up ended it) must
    // not end the program.
    const std::size_t total = kFrameHead + length;
    std::size_t sent = 0;
    while (sent < total) {
        const ssize_t n = send(socket_, frame + sent, total - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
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

void TerminalGuardian::leaveTerminal() {
    if (pid_ < 0) return;
    close(socket_);
    socket_ = -1;
    pid_ = -1;
}

}  // namespace sneer
