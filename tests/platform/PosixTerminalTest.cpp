// The real terminal on a pseudo-terminal standing in for standard input and output: raw mode and
// its exact undoing, the diverted stderr, reads bounded by room and deadline, the end of input,
// the signals acted on after a wait, unread keys dropped at the end, and terminfo's key strings.
// While the pseudo-terminal is standard output, gtest's own output would land on it, so each
// test gathers what it saw first and checks it once the real streams are back.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/PosixTerminal.h"
#include "platform/SteadyClock.h"
#include "terminal/ByteTerminal.h"
#include "terminal/Renderer.h"
#include "tests/support/PseudoTerminal.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The file fd refers to, as (device, inode).
std::pair<dev_t, ino_t> FileOf(int fd) {
    struct stat st {};
    fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

class OnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        slave_ = pty_.openSlave();
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
        const char* term = std::getenv("TERM");
        if (term != nullptr) savedTerm_ = term;
        setenv("TERM", "screen", 1);
    }

    void TearDown() override {
        if (savedTerm_)
            setenv("TERM", savedTerm_->c_str(), 1);
        else
            unsetenv("TERM");
        if (slave_ >= 0) close(slave_);
    }

    // Runs body with the pseudo-terminal as standard input and output, then puts the real ones
    // back. Checks belong after it; body only records.
    void onTerminal(const std::function<void()>& body) {
        std::fflush(stdout);
        const int savedIn = dup(STDIN_FILENO);
        const int savedOut = dup(STDOUT_FILENO);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        std::string failure;
        try {
            body();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        std::fflush(stdout);
        dup2(savedIn, STDIN_FILENO);
        dup2(savedOut, STDOUT_FILENO);
        close(savedIn);
        close(savedOut);
        EXPECT_EQ(failure, "") << "the body threw";
    }

    // Bytes as if typed on the keyboard. The pseudo-terminal hands them over a moment later,
    // so this waits (polling, with a deadline) until the program's side can read them all.
    void type(const std::string& bytes) {
        int alreadyWaiting = 0;
        ioctl(slave_, FIONREAD, &alreadyWaiting);
        pty_.write(bytes);
        auto deadline = std::chrono::steady_clock::now() + 5s;
        int waiting = 0;
        while (ioctl(slave_, FIONREAD, &waiting) == 0 &&
               waiting < alreadyWaiting + static_cast<int>(bytes.size()) &&
               std::chrono::steady_clock::now() < deadline)
            usleep(1000);
    }

    // What the program has written, read until marker has come (or a deadline has passed): the
    // pseudo-terminal passes output on a moment after it was written.
    std::string outputUntil(std::string_view marker) { return pty_.readUntil(marker, 5s); }

    // What the program has written and the pseudo-terminal has passed on so far, without waiting.
    std::string output() { return pty_.drain(); }

    termios current() {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

    PseudoTerminal pty_;
    int slave_ = -1;
    termios original_{};
    std::optional<std::string> savedTerm_;
    SteadyClock clock_;
};

Screen ScreenWith(const std::string& text) {
    Screen screen;
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.at(1, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(text[i]);
    return screen;
}

TEST_F(OnPseudoTerminal, RawModeWhileInUseAndTheExactSettingsAfterRestore) {
    termios raw{};
    termios afterRestore{};
    std::string startOutput, restoreOutput, secondRestoreOutput;
    std::pair<dev_t, ino_t> stderrWhileInUse{}, stderrAfter{};
    const std::pair<dev_t, ino_t> stderrBefore = FileOf(STDERR_FILENO);
    const std::pair<dev_t, ino_t> devNull = [] {
        int fd = open("/dev/null", O_WRONLY);
        auto file = FileOf(fd);
        close(fd);
        return file;
    }();
    onTerminal([&] {
        std::optional<PosixTerminal> terminal(std::in_place, clock_);
        terminal->present(Screen{}, true);
        raw = current();
        startOutput = outputUntil("\x1b[?25l");
        stderrWhileInUse = FileOf(STDERR_FILENO);
        terminal->finish(Screen{});
        afterRestore = current();
        // Up to the keypad's normal mode, which the giving back sends last.
        restoreOutput = outputUntil("\x1b[?1l\x1b>");
        stderrAfter = FileOf(STDERR_FILENO);
        terminal.reset();  // the destructor restores again
        secondRestoreOutput = output();
    });
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_NE(startOutput.find("\x1b[?25l"), std::string::npos) << "cursor hidden at start";
    EXPECT_EQ(startOutput.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
    EXPECT_EQ(stderrWhileInUse, devNull) << "library diagnostics must not reach the screen";

    EXPECT_TRUE(SameSettings(afterRestore, original_));
    EXPECT_NE(restoreOutput.find("\x1b[?25h"), std::string::npos) << "cursor shown again";
    EXPECT_EQ(stderrAfter, stderrBefore) << "stderr back for messages after the end";
    EXPECT_EQ(secondRestoreOutput, "") << "a second restore does nothing";
}

TEST_F(OnPseudoTerminal, DestructorGivesTheTerminalBack) {
    termios after{};
    onTerminal([&] {
        {
            PosixTerminal terminal(clock_);
            terminal.present(Screen{}, true);
        }
        after = current();
    });
    EXPECT_TRUE(SameSettings(after, original_));
}

// The console and the title are made before the terminal is taken (and the guardian forked), so
// that start-up copies few pages: until its first frame the terminal is as the shell left it.
TEST_F(OnPseudoTerminal, UntouchedUntilTheFirstFrame) {
    termios before{};
    termios atFirstFrame{};
    std::string beforeOutput;
    std::string firstWrite;
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        before = current();
        beforeOutput = output();
        terminal.present(ScreenWith("first"), true);
        atFirstFrame = current();
        firstWrite = outputUntil("first");
    });
    EXPECT_TRUE(SameSettings(before, original_));
    EXPECT_EQ(beforeOutput, "");
    EXPECT_EQ(atFirstFrame.c_lflag & (ECHO | ICANON), 0u);
    // The modes raw mode sends (the cursor hidden) go out with the first frame, ahead of it.
    EXPECT_LT(firstWrite.find("\x1b[?25l"), firstWrite.find("first")) << firstWrite;
}

TEST_F(OnPseudoTerminal, FinishLeavesTheLastScreenAndGivesTheTerminalBack) {
    std::string finishOutput;
    termios after{};
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        terminal.present(ScreenWith("first"), true);
        outputUntil("first");
        Screen last = ScreenWith("other");
        last.cursorRow = 3;
        last.cursorColumn = 7;
        terminal.finish(last);
        after = current();
        finishOutput = outputUntil("\x1b[?25h");
    });
    EXPECT_NE(finishOutput.find("other"), std::string::npos) << "the last frame is drawn";
    EXPECT_NE(finishOutput.find("\x1b[4;1H"), std::string::npos)
        << "cursor on a fresh line below the screen's content and cursor";
    EXPECT_NE(finishOutput.find("\x1b[?25h"), std::string::npos) << "cursor shown";
    EXPECT_EQ(finishOutput.find("\x1b[2J"), std::string::npos) << "the screen is not cleared";
    EXPECT_TRUE(SameSettings(after, original_));
}

struct ReadCase {
    const char* name;
    std::string typed;
    std::size_t maxBytes;
    std::vector<std::string> reads;  // what each successive call returns
};

TEST_F(OnPseudoTerminal, ReadsWhatWasTypedWithinTheRoomGiven) {
    const ReadCase cases[] = {
        {"all at once", "abc", 16, {"abc", ""}},
        {"no more than the room", "abcdef", 4, {"abcd", "ef", ""}},
        {"one byte of room", "xy", 1, {"x", "y", ""}},
        {"bytes that are not text",
         std::string("\0\xff\x1b[A", 5),
         16,
         {std::string("\0\xff\x1b[A", 5)}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        std::string later;
        onTerminal([&] {
            PosixTerminal terminal(clock_);
            terminal.present(Screen{}, true);  // the terminal is raw from its first frame
            type(c.typed);
            for (std::size_t i = 0; i < c.reads.size(); ++i) {
                std::string bytes;
                // The deadline has passed already: whatever is waiting comes back, nothing is awaited.
                terminal.readBytes(clock_.now() - 1ms, c.maxBytes, bytes);
                got.push_back(bytes);
            }
        });
        EXPECT_EQ(got, c.reads);
    }
}

TEST_F(OnPseudoTerminal, AWaitWithARoomEndsAtTheFirstByte) {
    std::string bytes;
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        terminal.present(Screen{}, true);  // the terminal is raw from its first frame
        type("k");
        // A deadline far off: the byte, not the deadline, ends the wait.
        terminal.readBytes(clock_.now() + 60s, 8, bytes);
    });
    EXPECT_EQ(bytes, "k");
}

TEST_F(OnPseudoTerminal, EndOfInputEndsTheWait) {
    std::optional<int> closedWith;
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        pty_.closeMaster();
        try {
            std::string bytes;
            terminal.readBytes(clock_.now() + 60s, 8, bytes);
        } catch (const ConsoleClosed& closed) {
            closedWith = closed.signal;
        }
    });
    EXPECT_EQ(closedWith, 0);
}

TEST_F(OnPseudoTerminal, EndingSignalsEndTheWait) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        std::optional<int> closedWith;
        termios after{};
        onTerminal([&] {
            {
                PosixTerminal terminal(clock_);
                // Blocked until the wait: noted there, acted on after it.
                raise(signalNumber);
                try {
                    std::string bytes;
                    terminal.readBytes(clock_.now() + 60s, 8, bytes);
                } catch (const ConsoleClosed& closed) {
                    closedWith = closed.signal;
                }
            }
            after = current();
        });
        EXPECT_EQ(closedWith, signalNumber);
        EXPECT_TRUE(SameSettings(after, original_));
    }
}

// "hello" on the first row and "world" on the last: only a terminal of 25 rows shows both.
Screen TallScreen() {
    Screen screen = ScreenWith("hello");
    for (int i = 0; i < 5; ++i)
        screen.at(kScreenRows, i + 1).ch = static_cast<std::uint8_t>("world"[i]);
    return screen;
}

TEST_F(OnPseudoTerminal, ResizeRedrawsTheLastScreenAtTheNewSize) {
    std::string afterShrink, afterGrow;
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        terminal.present(ScreenWith("hello"), true);
        outputUntil("hello");
        pty_.resize(20, 60);
        raise(SIGWINCH);
        std::string bytes;
        terminal.readBytes(clock_.now() + 1ms, 8, bytes);
        afterShrink = outputUntil("hello");
        pty_.resize(25, 80);
        raise(SIGWINCH);
        terminal.readBytes(clock_.now() + 1ms, 8, bytes);
        afterGrow = outputUntil("hello");
    });
    EXPECT_NE(afterShrink.find("hello"), std::string::npos) << "what there is still fits";
    EXPECT_EQ(afterShrink.find(kEnlargeNotice), std::string::npos);
    EXPECT_NE(afterGrow.find("hello"), std::string::npos) << "drawn again at the new size";
}

// Too small for the screen: the wait holds past its deadline, blocked in the kernel, keeps a key
// typed meanwhile, and ends once the terminal is large enough; or Ctrl+C ends the program.
TEST_F(OnPseudoTerminal, TooSmallHoldsTheWaitUntilLargeEnough) {
    for (const bool ctrlC : {false, true}) {
        SCOPED_TRACE(ctrlC ? "Ctrl+C" : "grown");
        std::string notice, bytes;
        Nanos held{};
        int closedWith = -1;
        onTerminal([&] {
            PosixTerminal terminal(clock_);
            terminal.present(TallScreen(), true);
            outputUntil("world");
            if (!ctrlC) type("x");  // kept through the hold
            pty_.resize(20, 60);
            raise(SIGWINCH);
            std::thread helper([&] {
                notice = outputUntil(kNoticeWayOut);
                if (ctrlC) {
                    pty_.write("\x03");
                    return;
                }
                pty_.resize(25, 80);
                kill(getpid(), SIGWINCH);
            });
            try {
                // A wait of 1 ms: the resize is seen in it, and it holds; the key comes after.
                terminal.readBytes(clock_.now() + 1ms, 8, bytes);
                terminal.readBytes(clock_.now() + 1ms, 8, bytes);
            } catch (const ConsoleClosed& closed) {
                closedWith = closed.signal;
            }
            helper.join();
            held = terminal.timeHeld();
        });
        EXPECT_NE(notice.find(kEnlargeNotice), std::string::npos);
        EXPECT_NE(notice.find("5 x 25 (it is 60 x 20)"), std::string::npos) << notice;
        if (ctrlC) {
            EXPECT_EQ(closedWith, SIGINT);
        } else {
            EXPECT_EQ(closedWith, -1);
            EXPECT_EQ(bytes, "x");
            EXPECT_GT(held, Nanos::zero());
        }
    }
}

// A stop from outside, the window made smaller while stopped (the stopped program gets no
// SIGWINCH: the shell in the foreground does), then continued: the size is asked again, so the
// screen that no longer fits gives way to the notice instead of being drawn for the old size.
TEST_F(OnPseudoTerminal, ContinuedOnASmallerWindowShowsTheNotice) {
    std::string notice;
    Nanos held{};
    onTerminal([&] {
        PosixTerminal terminal(clock_);
        terminal.present(TallScreen(), true);
        outputUntil("world");
        pty_.resize(10, 30);
        raise(SIGCONT);
        std::thread helper([&] {
            notice = outputUntil("ends it.");  // the notice's last words, wrapped to 30 columns
            pty_.resize(25, 80);
            kill(getpid(), SIGWINCH);
        });
        std::string bytes;
        terminal.readBytes(clock_.now() + 1ms, 8, bytes);
        helper.join();
        held = terminal.timeHeld();
    });
    EXPECT_NE(notice.find("(it is 30 x 10)"), std::string::npos) << notice;
    EXPECT_GT(held, Nanos::zero()) << "the game went on unseen";
}

// Keys typed during a hold are kept up to 4096 bytes, as many as the kernel's own input buffer
// of a terminal holds, and the rest is read and dropped; where the limit falls inside a key, all
// of that key goes, never a part of it.
TEST_F(OnPseudoTerminal, AHoldKeepsItsKeysUpToALimitAndCutsNoKeyInTwo) {
    constexpr std::size_t kLimit = 4096;
    const std::string upToLimit(kLimit - 1, 'x');
    const std::string after(100, 'y');
    struct Case {
        const char* name;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {"within the limit", "abc\x1b[A", "abc\x1b[A"},
        {"far beyond it", std::string(3 * kLimit, 'x'), std::string(kLimit, 'x')},
        {"an arrow across it", upToLimit + "\x1b[A" + after, upToLimit},
        {"a character of two bytes across it", upToLimit + "\xc3\xa9" + after, upToLimit},
        {"a character of three bytes across it", std::string(kLimit - 2, 'x') + "\xe2\x94\x80",
         std::string(kLimit - 2, 'x')},
        {"an arrow further back than a key can be long",
         std::string(kLimit - 40, 'x') + "\x1b[A" + after,
         std::string(kLimit - 40, 'x') + "\x1b[A" + after.substr(0, 37)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kept;
        int leftInTerminal = -1;
        onTerminal([&] {
            PosixTerminal terminal(clock_);
            terminal.present(TallScreen(), true);
            outputUntil("world");
            pty_.resize(20, 60);
            raise(SIGWINCH);
            std::thread helper([&] {
                outputUntil(kNoticeWayOut);
                // More than the terminal's buffer takes: the write goes on as the hold reads.
                pty_.write(c.typed);
                auto deadline = std::chrono::steady_clock::now() + 5s;
                while (ioctl(slave_, FIONREAD, &leftInTerminal) == 0 && leftInTerminal > 0 &&
                       std::chrono::steady_clock::now() < deadline)
                    usleep(1000);
                pty_.resize(25, 80);
                kill(getpid(), SIGWINCH);
            });
            terminal.readBytes(clock_.now() + 1ms, kInputReadBytes, kept);  // the hold
            helper.join();
            for (;;) {
                std::string more;
                terminal.readBytes(clock_.now() - 1ms, kInputReadBytes, more);
                if (more.empty()) break;
                kept += more;
            }
        });
        EXPECT_EQ(leftInTerminal, 0) << "the hold left bytes unread";
        EXPECT_EQ(kept.size(), c.kept.size());
        EXPECT_TRUE(kept == c.kept) << "the kept bytes differ";
    }
}

TEST_F(OnPseudoTerminal, KeysNotReadAreDroppedAtTheEnd) {
    int waitingAfter = -1;
    onTerminal([&] {
        {
            PosixTerminal terminal(clock_);
            terminal.present(Screen{}, true);  // the terminal is raw from its first frame
            type("typed ahead");
        }
        ioctl(STDIN_FILENO, FIONREAD, &waitingAfter);
    });
    // Otherwise the shell would run them as a command.
    EXPECT_EQ(waitingAfter, 0);
}

TEST_F(OnPseudoTerminal, TerminfoNamesTheKeysOfTheTerminal) {
    struct KeysCase {
        const char* term;
        std::string bytes;
        std::string keyText;
    };
    const KeysCase cases[] = {
        {"screen", "\x1bOA", std::string("\0H", 2)},
        {"screen", "\x1bOP", std::string("\0;", 2)},
        {"screen", "\x1b[24~", std::string("\0\x86", 2)},
        {"screen", "\x1b[1~", std::string("\0G", 2)},
        {"xterm-256color", "\x1bOH", std::string("\0G", 2)},
        {"xterm-256color", "\x1b[3~", std::string("\0S", 2)},
        {"xterm-256color", "\x1b[23~", std::string("\0\x85", 2)},
        {"linux", "\x1b[[A", std::string("\0;", 2)},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + c.bytes.substr(1));
        setenv("TERM", c.term, 1);
        std::vector<std::pair<std::string, std::string>> keys;
        onTerminal([&] {
            PosixTerminal terminal(clock_);
            keys = terminal.terminfoKeys();
        });
        bool found = false;
        for (const auto& [bytes, keyText] : keys)
            if (bytes == c.bytes) found = keyText == c.keyText;
        EXPECT_TRUE(found);
    }
}

TEST_F(OnPseudoTerminal, AnUnknownTerminalStillWorksQuietly) {
    setenv("TERM", "no-such-terminal-anywhere", 1);
    std::vector<std::pair<std::string, std::string>> keys;
    std::string shown;
    termios after{};
    onTerminal([&] {
        {
            PosixTerminal terminal(clock_);
            keys = terminal.terminfoKeys();
            terminal.present(ScreenWith("still drawn"), true);
        }
        after = current();
        shown = outputUntil("still drawn");
    });
    EXPECT_TRUE(keys.empty());
    EXPECT_NE(shown.find("still drawn"), std::string::npos);
    EXPECT_TRUE(SameSettings(after, original_));
}

TEST_F(OnPseudoTerminal, StandardStreamsMustBothBeTerminals) {
    struct StreamsCase {
        const char* name;
        bool inIsTerminal;
        bool outIsTerminal;
        bool expected;
    };
    const StreamsCase cases[] = {{"both", true, true, true},
                                 {"input only", true, false, false},
                                 {"output only", false, true, false},
                                 {"neither", false, false, false}};
    for (const StreamsCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool answer = !c.expected;
        int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        onTerminal([&] {
            if (!c.inIsTerminal) dup2(devNull, STDIN_FILENO);
            if (!c.outIsTerminal) dup2(devNull, STDOUT_FILENO);
            answer = StandardStreamsAreTerminals();
        });
        close(devNull);
        EXPECT_EQ(answer, c.expected);
    }
}

}  // namespace
}  // namespace sneer::testing
