// The real terminal on standard input and output: raw mode on termios, every wait one ppoll with
// a deadline, frames from Renderer written in one piece, and the terminal given back exactly as
// found.
#include "platform/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Clock.h"
#include "console/ControlKeys.h"
#include "platform/PosixSignals.h"
#include "platform/TerminalGuardian.h"
#include "platform/WriteAll.h"
#include "terminal/CursorStyleQuery.h"
#include "terminal/CursorStyleReply.h"
#include "terminal/HeldInput.h"
#include "terminal/Renderer.h"

namespace sneer {

namespace {

// Raw input as the game needs it: every byte as typed, no echo, and no byte with a meaning of
// its own (Ctrl+C is the key with code 3, Ctrl+S and Ctrl+Z are keys, Enter arrives as 13).
// Output is passed on unchanged, so what Renderer sends is exactly what the terminal gets.
termios RawFrom(const termios& original) {
    termios raw = original;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // A read returns as soon as one byte is there; the waiting itself is done by ppoll.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void SetAttributes(int action, const termios& settings) {
    while (tcsetattr(STDIN_FILENO, action, &settings) != 0 && errno == EINTR) {}
}

timespec ToTimespec(Nanos duration) {
    if (duration < Nanos::zero()) duration = Nanos::zero();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds.count());
    ts.tv_nsec = static_cast<long>((duration - seconds).count());
    return ts;
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// How long the terminal may take none of the give-back at the end before the guardian is left
// to give it back instead: a terminal that has stopped reading would otherwise keep the program
// from ending. The guardian waits for it as long as it takes; the program's give-back is small,
// so a terminal that is only slow (a slow link) takes some of it well within this.
constexpr std::chrono::milliseconds kGiveBackStall{200};

}  // namespace

bool StandardStreamsAreTerminals() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

TerminalProfile StandardOutputProfile() {
    return LoadTerminalProfile(STDOUT_FILENO, EnvironmentCharsets());
}

PosixTerminal::DivertedStandardError::DivertedStandardError() {
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        dup2(devNull, STDERR_FILENO);
        close(devNull);
    }
}

void PosixTerminal::DivertedStandardError::putBack() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

namespace {

// The caps the renderer starts with: where the terminal is asked what its cursor is, its shape
// and colour are left alone until it has answered.
TerminalCaps CapsBeforeAnswers(const TerminalProfile& profile) {
    TerminalCaps caps = profile.caps;
    if (profile.shapeQuery.empty()) return caps;
    caps.cursor.underline.clear();
    caps.cursor.block.clear();
    for (std::string& colour : caps.cursor.colour) colour.clear();
    return caps;
}

}  // namespace

struct PosixTerminal::Parts {
    explicit Parts(const TerminalProfile& profile)
        : renderer(CapsBeforeAnswers(profile)), query(!profile.shapeQuery.empty()) {}
    Renderer renderer;
    CursorStyleQuery query;
    termios saved{};
    SignalSetup signals;
    TerminalGuardian guardian;
};

PosixTerminal::PosixTerminal(Clock& clock, TerminalProfile profile)
    : ByteTerminal(clock), clock_(clock), profile_(std::move(profile)),
      parts_(std::make_unique<Parts>(profile_)) {
    setTypedCharset(profile_.caps.typedCharset);
    for (const auto& [bytes, keyText] : profile_.keys) addKeySequence(bytes, keyText);
    if (tcgetattr(STDIN_FILENO, &parts_->saved) != 0)
        throw std::runtime_error("standard input is not a terminal");
    // Before any other thread exists, so that the sound thread inherits the blocked signals.
    parts_->signals = InstallSignalHandlers();
    querySize();
}

void PosixTerminal::takeTerminal() {
    if (taken_) return;
    taken_ = true;
    // The guardian is forked with a copy of the settings before anything changes, and first, as
    // it may refuse, and then nothing is left to undo. The console makes no thread before its
    // first frame (the sound starts with the first tone, after a wait), so the fork has one.
    const CursorControl& cursor = profile_.caps.cursor;
    parts_->guardian.start(parts_->saved,
                           profile_.resetAttributes + profile_.keypadOff + cursor.show,
                           cursor.shapeReset, cursor.colourReset);
    enterRawMode();
}

PosixTerminal::~PosixTerminal() { restore(); }

void PosixTerminal::enterRawMode() {
    // Told before: a death in between only puts back settings that are in force anyway.
    parts_->guardian.holding(true);
    SetAttributes(TCSANOW, RawFrom(parts_->saved));
    raw_ = true;
    // The keys then send the strings terminfo names for them. With Num Lock on, the numeric pad
    // still sends its digits in this mode (xterm, urxvt, st, mlterm, kitty, alacritty and VTE
    // terminals, tried under a virtual display), so the game is steered with it as before. A
    // frame always follows, before any key is read, so the modes go out in its write.
    modesToSend_ = profile_.keypadOn + profile_.caps.cursor.hide;
}

void PosixTerminal::leaveRawMode() {
    if (!raw_) return;
    modesToSend_.clear();  // never sent: nothing of them to undo
    awaitReplies();
    std::string out;
    if (!finishWritten_) {
        // The cursor goes where the console's cursor stands, in the terminal's own shape; before
        // the first frame nothing was drawn, so the cursor is only shown again where it is.
        out = presented_ ? parts_->renderer.finish(lastScreen_)
                         : profile_.resetAttributes + profile_.caps.cursor.show;
    }
    out += profile_.keypadOff;
    std::string_view rest = out;
    WriteEnd end = WriteEnd::Interrupted;
    while (end == WriteEnd::Interrupted)
        end = WriteWaiting(STDOUT_FILENO, rest, kGiveBackStall, nullptr);
    if (end == WriteEnd::Stalled && restored_) {
        // Ending, with a terminal that takes nothing: the settings stay raw and the guardian,
        // told of no end, gives the terminal back once it reads again, as after a death.
        guardianGivesBack_ = true;
        return;
    }
    // TCSAFLUSH: keys typed for the game and not read are dropped, not handed to the shell.
    SetAttributes(TCSAFLUSH, parts_->saved);
    raw_ = false;
    parts_->guardian.holding(false);
}

void PosixTerminal::restore() {
    if (restored_) return;
    restored_ = true;
    leaveRawMode();
    // Only now that the terminal is back: a death while giving it back still leaves it sane.
    if (guardianGivesBack_) {
        parts_->guardian.leaveTerminal();
    } else {
        parts_->guardian.release();
    }
    stderr_.putBack();
    RemoveSignalHandlers(parts_->signals);
}

void PosixTerminal::querySize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        rows_ = columns_ = 0;  // unknown: Renderer takes 25 x 80
    }
}

void PosixTerminal::present(const Screen& screen, bool blinkOn) {
    if (restored_) return;
    lastScreen_ = screen;
    lastBlinkOn_ = blinkOn;
    presented_ = true;
    std::string frame = parts_->renderer.frame(screen, blinkOn, rows_, columns_);
    takeTerminal();
    draw(std::move(frame));
}

void PosixTerminal::draw(std::string frame) {
    const Nanos now = clock_.now();
    if (parts_->query.on(CursorQueryEvent::FirstFrameWritten) == CursorQueryAction::Ask) {
        // After the first frame, in the same write: the frame costs no more than its own bytes,
        // and the answers come while the title shows.
        parts_->guardian.queryOutstanding(true);
        // A terminal that takes no DCS shows the query's text where the cursor stands (qterminal
        // printed "$q q" on the title's last row, which no frame drew again), so the query goes
        // on the first cell, and what it may have printed there is drawn over at once.
        frame += parts_->renderer.spotForText(static_cast<int>(profile_.shapeQuery.size()));
        frame += profile_.shapeQuery;
        frame += parts_->renderer.frame(lastScreen_, lastBlinkOn_, rows_, columns_);
        askedAt_ = now;
        answersOwedUntil(now + kAnswerOwedFor);
    } else if (parts_->query.awaiting() && now >= askedAt_ + kAnswerOwedFor) {
        act(parts_->query.on(CursorQueryEvent::WaitOver), {});
    }
    // Told before the frame goes out, as for raw mode: a death in between then only gives back
    // a cursor not yet changed, where the other order would leave the frame's cursor shape (or
    // the notice's rows) to the shell.
    if (!guardianKnowsCursor_ && parts_->renderer.cursorChanged()) {
        parts_->guardian.cursorChanged();
        guardianKnowsCursor_ = true;
    }
    if (parts_->renderer.noticeRows() != guardianNoticeRows_) {
        guardianNoticeRows_ = parts_->renderer.noticeRows();
        parts_->guardian.noticeRows(guardianNoticeRows_);
    }
    writeFrame(frame);
    unseen_ = !parts_->renderer.showsScreen();
}

void PosixTerminal::writeFrame(std::string_view frame) {
    std::string withModes;
    std::string_view bytes = frame;
    if (!modesToSend_.empty()) {
        withModes = std::exchange(modesToSend_, {});
        withModes += frame;
        bytes = withModes;
    }
    while (WriteWaiting(STDOUT_FILENO, bytes, kNever, &parts_->signals.waitMask) ==
           WriteEnd::Interrupted) {
        // Only a signal that ends the program is acted on in the middle of a frame; a resize or
        // a stop waits for the frame's end.
        for (int signalNumber : kEndingSignals)
            if ((PendingSignals() & SignalBit(signalNumber)) != 0) actOnSignals();
    }
}

void PosixTerminal::repaint() {
    parts_->renderer.invalidate();
    if (presented_) draw(parts_->renderer.frame(lastScreen_, lastBlinkOn_, rows_, columns_));
}

void PosixTerminal::holdWhileUnseen() {
    const Nanos start = clock_.now();
    bool dropping = false;  // the kept bytes have reached the limit
    // Past the limit: what may still be the start of a reply, so that its end completes it.
    std::string beyond;
    for (;;) {
        actOnSignals();  // a resize draws again, and may end the hold
        if (!unseen_) break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // No deadline: only a key, a resize or another signal ends this sleep.
        const int ready = ppoll(&input, 1, nullptr, &parts_->signals.waitMask);
        if (ready < 0) {
            if (errno != EINTR) throw ConsoleClosed(0);
            continue;
        }
        if ((input.revents & POLLIN) != 0) {
            std::string typed;
            readWaiting(kInputReadBytes, typed);
            // Ctrl+C: the one way out of a hold for a window that cannot grow.
            if (typed.find(control::kCtrlC) != std::string::npos) throw ConsoleClosed(SIGINT);
            std::vector<TerminalReply> replies;
            if (dropping) {
                beyond += typed;
                TakeRepliesOut(beyond, replies);
                const std::size_t esc = beyond.rfind('\x1b');
                beyond.erase(0, esc != std::string::npos && beyond.size() - esc <= kMaxSequenceBytes
                                    ? esc
                                    : beyond.size());
            } else {
                heldInput_ += typed;
                TakeRepliesOut(heldInput_, replies);
            }
            if (!dropping && heldInput_.size() > kHeldInputLimit) {
                // From here on to the end of the hold everything but replies is dropped, so the
                // cut is made once, where no key is cut in two.
                const std::size_t end =
                    WholeKeysEnd(std::string_view(heldInput_).substr(0, kHeldInputLimit));
                beyond = heldInput_.substr(end);
                heldInput_.resize(end);
                dropping = true;
            }
            for (const TerminalReply& reply : replies) replied(reply);
        } else if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            throw ConsoleClosed(0);
        }
    }
    timeHeld_ += clock_.now() - start;
}

void PosixTerminal::takeHeldInput(std::size_t maxBytes, std::string& bytes) {
    const std::size_t n = std::min(maxBytes, heldInput_.size());
    bytes.append(heldInput_, 0, n);
    heldInput_.erase(0, n);
}

void PosixTerminal::readBytes(Nanos deadline, std::size_t maxBytes, std::string& bytes) {
    takeTerminal();
    if (!modesToSend_.empty()) writeFrame("");
    for (;;) {
        actOnSignals();
        if (unseen_) {
            // The console learns of the hold from timeHeld and moves its deadline on.
            holdWhileUnseen();
            takeHeldInput(maxBytes, bytes);
            return;
        }
        if (!heldInput_.empty()) {
            takeHeldInput(maxBytes, bytes);
            return;
        }
        timespec timeout{};
        const timespec* timeoutPointer = nullptr;
        if (deadline != kNever) {
            timeout = ToTimespec(deadline - clock_.now());
            timeoutPointer = &timeout;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&input, 1, timeoutPointer, &parts_->signals.waitMask);
        if (ready < 0) {
            if (errno == EINTR) continue;  // a signal: acted on at the top
            throw ConsoleClosed(0);
        }
        if (ready == 0) {
            // ppoll may wake a little early on its own timer; the deadline is the clock's.
            if (deadline != kNever && clock_.now() < deadline) continue;
            return;
        }
        if ((input.revents & POLLIN) != 0) {
            const std::size_t before = bytes.size();
            readWaiting(maxBytes, bytes);
            if (bytes.size() > before) return;
        }
        if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw ConsoleClosed(0);
    }
}

void PosixTerminal::readWaiting(std::size_t maxBytes, std::string& bytes) {
    // FIONREAD says how much a read can take without blocking, so the descriptor, which the
    // shell shares, never needs O_NONBLOCK.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) waiting = 0;
    std::size_t want =
        waiting > 0 ? std::min(maxBytes, static_cast<std::size_t>(waiting)) : maxBytes;
    char buffer[kInputReadBytes];
    if (want > sizeof buffer) want = sizeof buffer;
    if (waiting <= 0) {
        // Readable with nothing counted: end of input, or another reader took the bytes. A
        // non-blocking read tells which.
        const int flags = fcntl(STDIN_FILENO, F_GETFL);
        fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
        ssize_t n = read(STDIN_FILENO, buffer, want);
        const int readError = errno;
        fcntl(STDIN_FILENO, F_SETFL, flags);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return;
        }
        if (n < 0 && (readError == EAGAIN || readError == EWOULDBLOCK || readError == EINTR))
            return;
        throw ConsoleClosed(0);
    }
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, want);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        throw ConsoleClosed(0);  // 0: end of file; EIO: the terminal hung up
    }
}

void PosixTerminal::actOnSignals() {
    const unsigned pending = TakePendingSignals();
    if (pending == 0) return;
    for (int signalNumber : kEndingSignals)
        if ((pending & SignalBit(signalNumber)) != 0) throw ConsoleClosed(signalNumber);
    if ((pending & SignalBit(SIGTSTP)) != 0) {
        suspend();
    } else if ((pending & SignalBit(SIGCONT)) != 0) {
        // Stopped by SIGSTOP from outside: the shell may have reset the terminal meanwhile.
        resume();
    } else if ((pending & SignalBit(SIGWINCH)) != 0) {
        querySize();
        repaint();
    }
}

void PosixTerminal::suspend() {
    leaveRawMode();
    StopAsByDefault();
    resume();
}

void PosixTerminal::resume() {
    enterRawMode();
    querySize();  // the terminal may have changed size while the program was stopped
    repaint();
    if (!modesToSend_.empty()) writeFrame("");  // nothing drawn yet: the modes go alone
}

void PosixTerminal::replied(const TerminalReply& reply) {
    const std::optional<CursorQueryEvent> meaning = MeaningOf(reply);
    if (!meaning) return;
    act(parts_->query.on(*meaning), reply);
}

void PosixTerminal::act(CursorQueryAction action, const TerminalReply& reply) {
    switch (action) {
    case CursorQueryAction::None:
    case CursorQueryAction::Ask: return;
    case CursorQueryAction::GiveBackStyle: {
        const std::array<char, 5> shape = ShapeOfStyle(CursorStyleOf(reply.body)[0]);
        namedShape_.assign(shape.data(), shape.size());
        parts_->guardian.shapeGiveBack(namedShape_);
        return;
    }
    case CursorQueryAction::UseCursor: {
        CursorControl cursor = profile_.caps.cursor;
        cursor.shapeReset = namedShape_;
        // Drawn in full by the next frame, in the terminal's own cursor.
        parts_->renderer.setCursorControl(cursor);
        break;
    }
    case CursorQueryAction::Settle: break;
    }
    parts_->guardian.queryOutstanding(false);
    answersOwedUntil(Nanos::min());
}

void PosixTerminal::awaitReplies() {
    if (!parts_->query.awaiting()) return;
    // Keys read here are dropped, as the flush after this would drop them.
    const Nanos deadline = clock_.now() + kReplyWait;
    while (parts_->query.awaiting()) {
        const Nanos left = deadline - clock_.now();
        if (left <= Nanos::zero()) break;
        const timespec timeout = ToTimespec(left);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&input, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (input.revents & POLLIN) == 0) break;
        std::string bytes;
        try {
            readWaiting(kInputReadBytes, bytes);
        } catch (const ConsoleClosed&) {
            break;
        }
        decodeForReplies(bytes);
    }
    // The flush that follows drops what came.
    act(parts_->query.on(CursorQueryEvent::WaitOver), {});
}

void PosixTerminal::bell() {
    if (restored_) return;
    takeTerminal();
    writeFrame("\a");
}

void PosixTerminal::finish(const Screen& screen) {
    if (restored_) return;
    takeTerminal();
    lastScreen_ = screen;
    presented_ = true;
    // First: the style an answer still on its way names is what the last frame gives back.
    awaitReplies();
    // The last frame shows blinking cells lit: the program no longer blinks them. The frame is
    // made before the end, each in a statement of its own, as the operands of + may be evaluated
    // in either order: the end made first erases a drawn cursor with the cell as it stood before
    // the frame, and that erase, written after the frame, blanks what the frame put there.
    std::string out = parts_->renderer.frame(screen, true, rows_, columns_);
    out += parts_->renderer.finish(screen);
    writeFrame(out);
    finishWritten_ = true;
    restore();
}

std::vector<std::pair<std::string, std::string>> PosixTerminal::terminfoKeys() const {
    return profile_.keys;
}

}  // namespace sneer
