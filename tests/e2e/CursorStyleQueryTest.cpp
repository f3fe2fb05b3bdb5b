// The cursor's style asked of an xterm and given back: the real binary on a pseudo-terminal of
// the test's own, which answers as xterm does, as a look-alike does (device attributes only) or
// not at all, late and split as over a slow link, and shows the output in libvterm. The query
// goes out right after the first frame; the cursor is changed only once the style has been
// named, and that style is set back at the end; without it the cursor is left alone; no answer
// becomes keys or is left for the shell, and a kill while the answer is still due leaves the
// guardian to read it.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/ShellRig.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VtermScreen.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;
constexpr std::string_view kQuery = "\x1bP$q q\x1b\\\x1b[c";
// xterm's answers for a blinking block (its style 1) and its device attributes.
constexpr std::string_view kBlinkingBlockAnswer = "\x1bP1$r1 q\x1b\\\x1b[?64;1;2;6;9;15;16;22c";

class GameOnXterm {
public:
    GameOnXterm() {
        slave_ = pty_.openSlave();
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ChildOptions options;
        // Nothing that would name another terminal around this one.
        options.env = {{{"TERM", "xterm"}, {"LANG", "C.UTF-8"}},
                       {"VTE_VERSION", "STY", "TMUX", "LC_ALL"}};
        options.in = slave_;
        options.out = slave_;
        options.err = devNull;
        options.controllingTty = pty_.slaveName();
        // The user's own cursor: a blinking block.
        screen_.feed("\x1b[1 q");
        // Under a shell that leads the terminal's session, as a login shell does: the game's
        // death then hangs up nobody, and the guardian lives on to give the terminal back. The
        // shell says how the game ended and reads nothing from the terminal.
        shell_ = StartChild(
            {"/bin/sh", "-c", "\"$0\"; echo \"[status $?]\"; exec sleep 60", MEAN_SNEER_BINARY},
            options);
        close(devNull);
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while ((pid_ = ChildNamed(shell_, "mean-sneer")) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
    ~GameOnXterm() {
        if (typist_.joinable()) typist_.join();
        WaitForChild(shell_, std::chrono::steady_clock::now());
        close(slave_);
    }

    void type(std::string_view bytes) { pty_.write(bytes); }

    // Types each piece after its delay from the one before, as a terminal over a slow link
    // answers, while the test goes on reading.
    void typeLater(std::vector<std::pair<std::chrono::milliseconds, std::string>> pieces) {
        typed();
        typist_ = std::thread([this, pieces = std::move(pieces)] {
            for (const auto& [delay, bytes] : pieces) {
                std::this_thread::sleep_for(delay);
                pty_.write(bytes);
            }
        });
    }

    // Waits until what typeLater was given has all been typed.
    void typed() {
        if (typist_.joinable()) typist_.join();
    }

    // Reads output until text has come, at from or later; all of it also goes to the screen.
    bool readUntil(std::string_view text, std::size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (output_.find(text, from) == std::string::npos) {
            if (pty_.hungUp() || std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "no " << ::testing::PrintToString(std::string(text)) << " came\n"
                              << screen_.picture();
                return false;
            }
            std::string bytes;
            if (pty_.readSome(bytes, 50ms)) {
                output_ += bytes;
                screen_.feed(bytes);
            }
        }
        return true;
    }

    // The exit status once the game has ended (minus the signal that ended it), as the shell
    // says it, reading the output meanwhile.
    int end() {
        if (!readUntil("[status ")) return -1;
        readUntil("]");
        const std::size_t at = output_.rfind("[status ") + 8;
        const int status = std::stoi(output_.substr(at));
        return status > 128 ? -(status - 128) : status;
    }

    // Bytes typed on the terminal and not read by anyone: what a shell would read next.
    int unread() const {
        int waiting = 0;
        ioctl(slave_, FIONREAD, &waiting);
        return waiting;
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    VtermScreen& screen() { return screen_; }
    PseudoTerminal& pty() { return pty_; }

private:
    PseudoTerminal pty_{25, 80};
    VtermScreen screen_{25, 80};
    int slave_ = -1;
    pid_t shell_ = 0;
    pid_t pid_ = 0;
    std::string output_;
    std::thread typist_;
};

// The last DECSCUSR the game wrote, or "" where it wrote none.
std::string LastShape(const std::string& output) {
    for (std::size_t at = output.rfind(" q"); at != std::string::npos && at >= 3;
         at = output.rfind(" q", at - 1)) {
        if (output.compare(at - 3, 2, "\x1b[") == 0 && output[at - 1] >= '0' &&
            output[at - 1] <= '6')
            return output.substr(at - 3, 5);
        if (at == 0) break;
    }
    return {};
}

// The colour question's answer line, as the game shows it once Ctrl+C has ended it: the keys
// typed, then the break, and nothing of an answer.
bool AnswerLineShowsOnlyTheBreak(VtermScreen& screen, std::string_view typed = "") {
    const std::string line = "? " + std::string(typed) + "*Break*";
    for (int row = 1; row <= 25; ++row)
        if (screen.block(row, row) == line) return true;
    return false;
}

// The title's first frame, then the query after it in the same write.
void ExpectAskedAfterTheFirstFrame(GameOnXterm& game) {
    ASSERT_TRUE(game.readUntil("Press <c>"));
    ASSERT_TRUE(game.readUntil(kQuery));
    EXPECT_GT(game.output().find(kQuery), game.output().find("Press <c>")) << "asked before";
}

// The terminal's answer to the query, and what the game then does with the cursor: a style
// named is given back at the end and lets the colour question show the cursor in a shape and
// colour of its own. A terminal that answers the device attributes alone (qterminal,
// cool-retro-term, zutty call themselves xterm), or nothing at all, never gets a DECSCUSR:
// nothing would give its cursor back.
struct StyleAnswer {
    const char* terminal;
    std::string_view answer;
    std::string_view questionShape;  // the shape the colour question sets, "" for none
    std::string_view lastShape;      // the last DECSCUSR written: the style given back, or none
};

void PrintTo(const StyleAnswer& row, std::ostream* os) { *os << row.terminal; }

class CursorStyleAnswer : public ::testing::TestWithParam<StyleAnswer> {};

TEST_P(CursorStyleAnswer, AskedAfterTheFirstFrameAndOnlyANamedStyleGivenBack) {
    const StyleAnswer& row = GetParam();
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    game.type(row.answer);
    const std::size_t seen = game.output().size();
    game.type("c");
    ASSERT_TRUE(game.readUntil("(default=yes)", seen));
    if (!row.questionShape.empty()) {
        ASSERT_TRUE(game.readUntil("\x1b[?25h", seen));
        ASSERT_TRUE(game.readUntil(row.questionShape, seen)) << "the question's shape";
    }
    game.type("ab");
    ASSERT_TRUE(game.readUntil("b", seen));
    game.type("\x03");
    EXPECT_EQ(game.end(), 0);
    EXPECT_EQ(game.output().find(kQuery, game.output().find(kQuery) + 1), std::string::npos)
        << "asked once";
    EXPECT_EQ(LastShape(game.output()), row.lastShape) << "the shape set last";
    EXPECT_EQ(game.output().find("\x1b]12;") != std::string::npos, !row.questionShape.empty())
        << "a cursor colour set where no style was named, or none where one was";
    EXPECT_TRUE(game.screen().cursorBlinks());
    EXPECT_EQ(game.screen().cursorShape(), 1);
    EXPECT_TRUE(AnswerLineShowsOnlyTheBreak(game.screen(), "ab")) << game.screen().picture();
    EXPECT_EQ(game.unread(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CursorStyleAnswer,
    ::testing::Values(StyleAnswer{"Xterm", kBlinkingBlockAnswer, "\x1b[4 q", "\x1b[1 q"},
                      StyleAnswer{"DeviceAttributesAlone", "\x1b[?1;2c", "", ""},
                      StyleAnswer{"NoAnswer", "", "", ""}),
    [](const ::testing::TestParamInfo<StyleAnswer>& info) { return info.param.terminal; });

// What a terminal that takes no DCS shows of the output: the string's text, its ESC P and its
// end dropped (qterminal prints "$q q" where the cursor stands).
std::string WithStringsAsText(std::string bytes) {
    for (const std::string_view mark : {std::string_view("\x1bP"), std::string_view("\x1b\\")})
        for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark))
            bytes.erase(at, mark.size());
    return bytes;
}

// Such a terminal shows the title and the question as drawn, with nothing of the query left.
TEST(CursorStyleQuery, TheQueryShownAsTextIsDrawnOver) {
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    // The cells the query's text may cover are drawn again in the same write, placed anew.
    ASSERT_TRUE(game.readUntil("\x1b[1;1H", game.output().find(kQuery) + kQuery.size()));
    VtermScreen title{25, 80};
    title.feed(WithStringsAsText(game.output()));
    EXPECT_EQ(title.row(1), game.screen().row(1)) << title.picture();
    game.type("\x1b[?1;2c");
    const std::size_t seen = game.output().size();
    game.type("c");
    ASSERT_TRUE(game.readUntil("(default=yes)", seen));
    VtermScreen shown{25, 80};
    shown.feed(WithStringsAsText(game.output()));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(shown.row(row), game.screen().row(row)) << "row " << row << "\n"
                                                          << shown.picture();
    game.type("\x03");
    EXPECT_EQ(game.end(), 0);
}

// The game is stopped while its answer is due, so that the answer waits in the terminal's input,
// and then killed: its guardian reads the answer and leaves nothing of it for the shell.
TEST(CursorStyleQuery, AKillWhileTheAnswerIsDueLeavesItToTheGuardian) {
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    ASSERT_EQ(kill(game.pid(), SIGSTOP), 0);
    game.type(kBlinkingBlockAnswer);
    ASSERT_EQ(kill(game.pid(), SIGKILL), 0);
    EXPECT_EQ(game.end(), -SIGKILL);
    // The guardian writes once the death wakes it; its fresh line ends what it writes.
    ASSERT_TRUE(game.readUntil("\r\n\x1b[J"));
    EXPECT_TRUE(game.screen().cursorBlinks());
    EXPECT_TRUE(game.screen().cursorVisible());
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (game.unread() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(game.unread(), 0) << "the answer was left for the shell";
}

// An answer late by 25 to 250 ms, whole or split with a gap: on the title it is still the
// answer (its 'q' would quit), and the style it names is given back after the question; typed
// at the end ("q" on the title at once), it is read before the terminal is given back.
struct LateAnswer {
    std::chrono::milliseconds delay;
    std::size_t splitAt;  // 0: whole
    std::chrono::milliseconds gap;
};

void PrintTo(const LateAnswer& late, std::ostream* os) {
    *os << late.delay.count() << " ms late, split at " << late.splitAt << " by " << late.gap.count()
        << " ms";
}

std::vector<std::pair<std::chrono::milliseconds, std::string>> Pieces(const LateAnswer& late) {
    const std::string answer(kBlinkingBlockAnswer);
    if (late.splitAt == 0) return {{late.delay, answer}};
    return {{late.delay, answer.substr(0, late.splitAt)}, {late.gap, answer.substr(late.splitAt)}};
}

class CursorStyleLateAnswer : public ::testing::TestWithParam<LateAnswer> {};

TEST_P(CursorStyleLateAnswer, OnTheTitleIsTheAnswerNotKeys) {
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    game.typeLater(Pieces(GetParam()));
    game.typed();
    const std::size_t seen = game.output().size();
    game.type("c");
    ASSERT_TRUE(game.readUntil("\x1b[4 q", seen)) << "the question's shape";
    game.type("\x03");
    EXPECT_EQ(game.end(), 0);
    EXPECT_EQ(LastShape(game.output()), "\x1b[1 q") << game.screen().picture();
    EXPECT_TRUE(game.screen().cursorBlinks());
    EXPECT_TRUE(AnswerLineShowsOnlyTheBreak(game.screen())) << game.screen().picture();
    EXPECT_EQ(game.unread(), 0) << "the answer was left for the shell";
}

TEST_P(CursorStyleLateAnswer, AtTheEndIsReadBeforeTheShellHasTheTerminal) {
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    auto pieces = Pieces(GetParam());
    pieces.insert(pieces.begin(), {0ms, "q"});
    game.typeLater(std::move(pieces));
    EXPECT_EQ(game.end(), 0);
    game.typed();
    EXPECT_EQ(LastShape(game.output()), "") << "a cursor never changed needs no giving back";
    EXPECT_TRUE(game.screen().cursorBlinks());
    EXPECT_EQ(game.unread(), 0) << "the answer was left for the shell";
}

INSTANTIATE_TEST_SUITE_P(DelayedAndSplit, CursorStyleLateAnswer,
                         ::testing::Values(LateAnswer{25ms, 0, 0ms}, LateAnswer{100ms, 0, 0ms},
                                           LateAnswer{200ms, 0, 0ms}, LateAnswer{25ms, 2, 100ms},
                                           LateAnswer{50ms, 9, 150ms}, LateAnswer{25ms, 13, 200ms},
                                           LateAnswer{25ms, 16, 200ms}),
                         [](const ::testing::TestParamInfo<LateAnswer>& info) {
                             const LateAnswer& late = info.param;
                             std::string name = "After" + std::to_string(late.delay.count()) + "ms";
                             if (late.splitAt != 0)
                                 name += "SplitAt" + std::to_string(late.splitAt) + "By" +
                                         std::to_string(late.gap.count()) + "ms";
                             return name;
                         });

// A style answer that nobody asked for (typed, or a repeat after the question was answered)
// changes nothing: the style the asked answer named is still the one given back.
TEST(CursorStyleQuery, AnAnswerNobodyAskedForChangesNothing) {
    GameOnXterm game;
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAfterTheFirstFrame(game));
    game.type(kBlinkingBlockAnswer);
    std::size_t seen = game.output().size();
    game.type("c");
    ASSERT_TRUE(game.readUntil("\x1b[4 q", seen));
    seen = game.output().size();
    game.type("x");
    ASSERT_TRUE(game.readUntil("x", seen));
    // A steady bar, typed after the question was answered.
    game.type("\x1bP1$r6 q\x1b\\");
    seen = game.output().size();
    game.type("y");
    ASSERT_TRUE(game.readUntil("y", seen));
    game.type("\x03");
    EXPECT_EQ(game.end(), 0);
    EXPECT_EQ(LastShape(game.output()), "\x1b[1 q");
    EXPECT_EQ(game.screen().cursorShape(), 1);
    EXPECT_TRUE(game.screen().cursorBlinks());
}

}  // namespace
}  // namespace sneer::testing
