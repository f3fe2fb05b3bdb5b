// Bad input through the real binary in a tmux pane: a 100 KB paste into the colour answer,
// 10 000 random keys and escape fragments during play, a storm of resizes, terminating and
// stopping signals in the middle of play and of the question, and the end of input. Whatever
// comes, the game keeps a sane screen and gives the terminal back exactly as it found it.
// Coordinates: pane rows and columns counted from 1; a 40-column game screen takes two pane
// columns per cell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "terminal/Renderer.h"
#include "tests/e2e/ShellRig.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 20s;
// The hidden mode's code word and a start level: a game without enemies that stands still.
const std::string kHiddenGame = "goldbug1\r";

// The pane's text with the spaces taken out, so a 40-column screen reads like an 80-column one.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

bool WaitForSqueezedRow(TmuxSession& pane, int number, const std::string& text) {
    return pane.waitFor([&] { return Squeezed(Row(pane, number)) == text; }, kWait,
                        "row " + std::to_string(number) + " to read [" + text +
                            "] without its spaces");
}

// From the title screen into a game in the hidden mode, standing on (2, 2).
bool EnterHiddenGame(TmuxSession& pane) {
    pane.sendKeys(kHiddenGame);
    return WaitForSqueezedRow(pane, 24, "22Score:0");
}

TmuxOptions GameOptions() {
    TmuxOptions options;
    options.terminal = "tmux-256color";
    return options;
}

// The game under a shell that saves the terminal settings before and after it and its exit
// status.
class GameInShell : public ProgramInShell {
public:
    GameInShell() : ProgramInShell({MEAN_SNEER_BINARY, "mean-sneer", kWait}, GameOptions()) {}

    bool waitForTitle() {
        return pane().waitFor(
            [&] {
                std::string text = pane().text();
                return text.find("MEAN SNEER") != std::string::npos &&
                       text.find("Score:  0") != std::string::npos;
            },
            kWait, "the title screen");
    }

    bool enterHiddenGame() { return EnterHiddenGame(pane()); }

    bool waitForSqueezedRow(int number, const std::string& text) {
        return WaitForSqueezedRow(pane(), number, text);
    }
};

// The bytes a process has read so far, by /proc/<pid>/io.
std::size_t BytesRead(pid_t pid) {
    std::istringstream io(ReadProcFile("/proc/" + std::to_string(pid) + "/io"));
    std::string name;
    std::size_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return 0;
}

// The id of the session's one pane, for the tmux commands that want a target.
std::string PaneId(TmuxSession& session) {
    std::string id = session.tmux({"list-panes", "-a", "-F", "#{pane_id}"});
    return id.substr(0, id.find('\n'));
}

TEST(Hardening, PasteOf100KilobytesIntoTheColourAnswerKeepsTheLine) {
    GameInShell game;
    ASSERT_TRUE(game.waitForTitle());
    game.pane().sendKeys("c");
    ASSERT_TRUE(game.waitForSqueezedRow(24, "?"));

    // Digits and letters with no comma, quote or leading "n": one item, a colour answer.
    const std::string pattern = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string paste;
    while (paste.size() < 100 * 1024) paste += pattern;
    paste.resize(100 * 1024);
    { std::ofstream(game.dir().file("paste"), std::ios::binary) << paste; }
    const pid_t pid = game.pid();
    ASSERT_NE(pid, 0);
    const std::size_t readBefore = BytesRead(pid);
    game.pane().tmux({"load-buffer", game.dir().file("paste")});
    game.pane().tmux({"paste-buffer", "-t", PaneId(game.pane())});

    // The game reads the whole paste, and the keys that came while its queue of 15 was full are
    // gone: none is left to answer the question or steer the title screen afterwards. The bytes
    // it has read are counted from the outside, in /proc/<pid>/io.
    ASSERT_TRUE(game.pane().waitFor([&] { return BytesRead(pid) >= readBefore + paste.size(); },
                                    60s, "the game to read the whole paste"));
    // The line is full: 255 characters after "? ", wrapped over four rows that scroll the
    // question up. They are the pasted ones in their order, the first 15 among them, since the
    // queue was empty when the paste began; every key beyond the line's end was refused.
    auto shownLine = [&] { return game.row(21) + game.row(22) + game.row(23) + game.row(24); };
    ASSERT_TRUE(game.pane().waitFor([&] { return shownLine().size() == 2 + 255; }, kWait,
                                    "a full line of 255 characters"));
    const std::string line = shownLine();
    EXPECT_EQ(line.substr(0, 2 + 15), "? " + paste.substr(0, 15));
    std::size_t at = 0;
    for (char ch : line.substr(2)) {
        at = paste.find(ch, at);
        ASSERT_NE(at, std::string::npos) << "the line is not made of pasted characters in order";
        ++at;
    }
    auto shows = [&](const std::string& expected) { return shownLine() == expected; };
    // Still responsive once the paste has been read: the last character can be changed, and
    // the answer ends the question.
    game.pane().sendKey("BSpace");
    game.pane().sendKeys("!");
    ASSERT_TRUE(game.pane().waitFor([&] { return shows(line.substr(0, 256) + "!"); }, kWait,
                                    "the last character replaced"));
    game.pane().sendKey("Enter");
    game.pane().sendKey("Enter");
    // A colour answer: the game opens in 40 columns, each cell two pane columns wide.
    ASSERT_TRUE(game.waitForSqueezedRow(24, "Score:0"));
    EXPECT_EQ(game.row(24).substr(0, 12), "S c o r e : ");
    game.pane().sendKeys("q");
    ASSERT_TRUE(game.waitForTitle());
    game.pane().sendKeys("q");
    game.expectTerminalGivenBack(0);
}

// A random key as a terminal sends it: digits, letters, whole escape sequences, fragments of
// them and single bytes of any value. Never "q", which would leave play and then quit, nor
// Ctrl+C, which ends the program from the colour answer that a random "c" on the title opens.
std::string RandomKey(std::mt19937& engine) {
    static const std::vector<std::string> sequences = {"\x1b[A",
                                                       "\x1b[B",
                                                       "\x1b[C",
                                                       "\x1b[D",
                                                       "\x1b[H",
                                                       "\x1b[F",
                                                       "\x1b[2~",
                                                       "\x1b[3~",
                                                       "\x1b[5~",
                                                       "\x1b[6~",
                                                       "\x1bOP",
                                                       "\x1bOQ",
                                                       "\x1b[15~",
                                                       "\x1b[24~",
                                                       "\x1b[1;5C",
                                                       "\x1b[1;3A",
                                                       "\x1bOA",
                                                       "\x1b[200~",
                                                       "\x1b[M !!",
                                                       "\x1b[<0;10;10M",
                                                       "\x1b]0;title\x07",
                                                       "\x1bP1$r\x1b\\",
                                                       "\x1b\x1b[A",
                                                       "\r",
                                                       "\n",
                                                       "\x7f",
                                                       "\t"};
    static const std::vector<std::string> fragments = {"\x1b",
                                                       "\x1b[",
                                                       "\x1b[1",
                                                       "\x1b[1;",
                                                       "\x1bO",
                                                       "\x1b[2",
                                                       "\x1b[99999999999999999999",
                                                       "\x1b[;;;;;;;;;",
                                                       "\xe2\x96",
                                                       "\xc3",
                                                       "\xff\xfe"};
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> byte(0, 255);
    const int k = kind(engine);
    if (k < 40) return std::string(1, "12346789"[byte(engine) % 8]);
    if (k < 55) {
        char ch;
        do ch = static_cast<char>(32 + byte(engine) % 95);
        while (ch == 'q');
        return std::string(1, ch);
    }
    if (k < 75) return sequences[static_cast<std::size_t>(byte(engine)) % sequences.size()];
    if (k < 90) return fragments[static_cast<std::size_t>(byte(engine)) % fragments.size()];
    char ch;
    do ch = static_cast<char>(byte(engine));
    while (ch == 'q' || ch == 3);
    return std::string(1, ch);
}

// One of the game's own screens: the title, a play screen in either width or the hidden mode,
// game over, or the colour question with its answer line.
bool SaneScreen(const std::string& squeezedText) {
    for (const char* mark :
         {"MEANSNEER", "Score:", "GameOver", "Doyouhaveacolormonitor?", "Redofromstart"})
        if (squeezedText.find(mark) != std::string::npos) return true;
    return false;
}

TEST(Hardening, TenThousandRandomKeysDuringPlayLeaveTheGameSane) {
    GameInShell game;
    ASSERT_TRUE(game.waitForTitle());
    const pid_t pid = game.pid();
    ASSERT_NE(pid, 0);
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForSqueezedRow(24, "Score:0"));

    std::mt19937 engine(5150);
    std::string chunk;
    int chunks = 0;
    for (int key = 0; key < 10000; ++key) {
        chunk += RandomKey(engine);
        if (chunk.size() < 200 && key != 9999) continue;
        game.pane().sendBytes(chunk);
        chunk.clear();
        if (++chunks % 10 == 0) {
            ASSERT_NE(ProcessState(pid), 0) << "the game ended during the keys\n"
                                            << game.pane().describe();
            ASSERT_FALSE(game.pane().status().dead);
        }
    }
    // The game is still there and still draws its own screens while it works through the keys.
    for (int look = 0; look < 5; ++look) {
        std::this_thread::sleep_for(200ms);
        ASSERT_NE(ProcessState(pid), 0) << game.pane().describe();
        ASSERT_TRUE(game.pane().waitFor([&] { return SaneScreen(Squeezed(game.pane().text())); },
                                        kWait, "one of the game's own screens"));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    game.expectTerminalGivenBack(128 + SIGTERM);
}

// The pane's terminal size as its program reads it: columns, rows. tmux passes a pane's resize
// on to its terminal a quarter of a second after the last one it passed on, so just after a
// burst of resizes the pane has one size while its program is still told of an older one.
std::pair<int, int> TerminalSize(const std::string& tty) {
    winsize size{};
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) return {0, 0};
    const int result = ioctl(fd, TIOCGWINSZ, &size);
    close(fd);
    return result == 0 ? std::pair<int, int>{size.ws_col, size.ws_row} : std::pair<int, int>{};
}

// Whether the game has acted on every resize signal it was sent and waits: its main thread
// asleep in its poll (a signal would have ended that sleep), no resize signal held back for it.
// Where the kernel does not name the sleep, asleep with nothing held back.
bool ActedOnEveryResize(pid_t pid) {
    if (ProcessState(pid) != 'S') return false;
    std::istringstream status(ReadProcFile("/proc/" + std::to_string(pid) + "/status"));
    const unsigned long long winch = 1ULL << (SIGWINCH - 1);
    for (std::string line; std::getline(status, line);)
        if ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) &&
            (std::stoull(line.substr(7), nullptr, 16) & winch) != 0)
            return false;
    const std::string sleep = ReadProcFile("/proc/" + std::to_string(pid) + "/wchan");
    return sleep.empty() || sleep == "0" || sleep.find("poll") != std::string::npos;
}

TEST(Hardening, AfterAStormOfResizesTheScreenRepaintsExactly) {
    GameInShell game;
    ASSERT_TRUE(game.waitForTitle());
    const pid_t pid = game.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(game.enterHiddenGame());
    // Standing still without enemies nothing changes: this is what the screen must come back to.
    ASSERT_TRUE(game.pane().waitForSteadyScreen(kWait));
    const StyledScreen before = game.pane().styledScreen();
    const std::vector<std::string> rowsBefore = game.pane().rows();
    const std::string tty = game.pane().status().tty;

    std::mt19937 engine(42);
    std::uniform_int_distribution<int> columns(40, 120);
    std::uniform_int_distribution<int> rows(15, 40);
    std::pair<int, int> last;
    for (int resize = 1; resize < 50; ++resize) {
        last.first = columns(engine);
        last.second = rows(engine);
        game.pane().resize(last.first, last.second);
    }
    // The game repaints for each resize it is told of; once it has been told of the last one and
    // has acted on it, and its frame is on the screen, nothing of its own can cover what the
    // other program draws next. A steady screen alone is no proof: the last resize may not yet
    // have reached the terminal.
    ASSERT_TRUE(game.pane().waitFor(
        [&] { return TerminalSize(tty) == last && ActedOnEveryResize(pid); }, kWait,
        "the game to be told of the last size, " + std::to_string(last.first) + " x " +
            std::to_string(last.second) + ", and to act on it"));
    ASSERT_TRUE(game.pane().waitForSteadyScreen(kWait));
    // Another program draws over the pane before the last resize, so only a full repaint by the
    // game brings the screen back (tmux alone keeps a pane's cells across sizes).
    ASSERT_NO_FATAL_FAILURE(
        WriteToTerminal(game.pane().status().tty, "\x1b[H\x1b[2Jother program"));
    ASSERT_TRUE(game.pane().waitForText("other program", kWait));
    game.pane().resize(80, 25);

    bool repainted = game.pane().waitFor(
        [&] {
            StyledScreen now = game.pane().styledScreen();
            return now.rows == before.rows && now.columns == before.columns &&
                   now.cells == before.cells;
        },
        kWait, "the screen as it was before the resizes, cell by cell");
    if (!repainted) {
        std::string expected;
        for (const std::string& row : rowsBefore) expected += "|" + row + "\n";
        ADD_FAILURE() << "expected the screen:\n" << expected;
    }
    game.pane().sendKeys("q");
    ASSERT_TRUE(game.waitForTitle());
    game.pane().sendKeys("q");
    game.expectTerminalGivenBack(0);
}

// Where a signal meets the game: standing in a game without enemies, or typing the colour answer.
enum class Place { Play, Question };

const char* NameOf(Place place) { return place == Place::Play ? "play" : "the question"; }

// Brings a game at its title screen to the place: a game in the hidden mode standing on (2, 2),
// or "ye" typed as the colour answer.
bool GoTo(TmuxSession& pane, Place place) {
    if (place == Place::Play) return EnterHiddenGame(pane);
    pane.sendKeys("c");
    pane.sendKeys("ye");
    return WaitForSqueezedRow(pane, 24, "?ye");
}

TEST(Hardening, TerminatingSignalsInPlayAndInTheQuestionGiveTheTerminalBack) {
    for (Place place : {Place::Play, Place::Question}) {
        for (int signalNumber : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(strsignal(signalNumber)) + " in " + NameOf(place));
            GameInShell game;
            ASSERT_TRUE(game.waitForTitle());
            const pid_t pid = game.pid();
            ASSERT_NE(pid, 0);
            ASSERT_TRUE(GoTo(game.pane(), place));
            ASSERT_TRUE(game.before().has_value());
            ASSERT_NE(SttyOf(game.pane().status().tty), *game.before())
                << "the game holds the terminal in raw mode";
            ASSERT_EQ(kill(pid, signalNumber), 0);
            game.expectTerminalGivenBack(128 + signalNumber);
        }
    }
}

// Bytes typed on the terminal that nobody has read yet, as the shell would read them next.
std::size_t UnreadInput(const std::string& tty) {
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int waiting = -1;
    if (fd >= 0) {
        ioctl(fd, FIONREAD, &waiting);
        close(fd);
    }
    return waiting < 0 ? std::string::npos : static_cast<std::size_t>(waiting);
}

// A blank cell in the terminal's own colours, as nothing drawn there leaves it.
bool Blank(const TermCell& cell) { return cell == TermCell{}; }

// The game dies by SIGKILL in play, in the question or while it holds for a window too small,
// and its guardian gives the terminal back. As a user sees it: the settings as they were, the
// cursor shown, and the shell's next line free of the game's colours. In play and in the
// question that line is a fresh one below all the game drew, which scrolls up a row and is
// otherwise as it was; in the hold the notice's rows are erased, the cursor on the first of
// them, and the game's rows above them stay as they were.
TEST(Hardening, ASigkillInPlayInTheQuestionAndInTheHoldLeavesTheScreenAsTheShellNeedsIt) {
    enum class Where { Play, Question, Hold };
    for (Where where : {Where::Play, Where::Question, Where::Hold}) {
        SCOPED_TRACE(where == Where::Play       ? "play"
                     : where == Where::Question ? "question"
                                                : "hold");
        GameInShell game;
        TmuxSession& pane = game.pane();
        ASSERT_TRUE(game.waitForTitle());
        const pid_t pid = game.pid();
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(GoTo(pane, where == Where::Question ? Place::Question : Place::Play));
        int noticeRow = 0;  // the notice's first row, in the hold
        if (where == Where::Hold) {
            pane.resize(60, 12);
            ASSERT_TRUE(pane.waitFor(
                [&] {
                    const std::vector<std::string> rows = pane.rows();
                    for (std::size_t row = 0; row < rows.size(); ++row)
                        if (rows[row].find(kEnlargeNotice) == 0)
                            noticeRow = static_cast<int>(row) + 1;
                    return noticeRow != 0;
                },
                kWait, "the size notice"));
        }
        ASSERT_TRUE(pane.waitForSteadyScreen(kWait));
        const StyledScreen before = pane.styledScreen();
        const pid_t guardian = ChildNamed(pid, "mean-sneer");
        ASSERT_NE(guardian, 0) << "no guardian";

        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_TRUE(pane.waitFor([&] { return Ended(guardian); }, kWait, "the guardian to end"));
        ASSERT_TRUE(game.waitDone());
        EXPECT_EQ(SttyOf(pane.status().tty), game.before());
        // The row the shell goes on on, and how many rows the game's own screen moved up.
        const int freshRow = where == Where::Hold ? noticeRow : before.rows;
        const int scrolled = where == Where::Hold ? 0 : 1;
        auto asExpected = [&] {
            const PaneStatus status = pane.status();
            if (!status.cursorVisible || status.cursorRow != freshRow || status.cursorColumn != 1)
                return false;
            const StyledScreen after = pane.styledScreen();
            if (after.rows != before.rows || after.columns != before.columns) return false;
            for (int row = 1; row < freshRow; ++row)
                if (after.cells[static_cast<std::size_t>(row - 1)] !=
                    before.cells[static_cast<std::size_t>(row - 1 + scrolled)])
                    return false;
            for (int row = freshRow; row <= after.rows; ++row)
                for (int column = 1; column <= after.columns; ++column)
                    if (!Blank(after.at(row, column))) return false;
            return true;
        };
        EXPECT_TRUE(pane.waitFor(asExpected, kWait,
                                 "the game's rows kept above a blank line in the terminal's own "
                                 "colours, with the cursor at its start"));
    }
}

// Keys typed for the game that it never read, here because it was stopped (SIGSTOP, which it
// cannot see), must not reach the shell when it dies: the guardian drops them.
TEST(Hardening, KeysTypedBeforeASigkillAreNotLeftForTheShell) {
    GameInShell game;
    TmuxSession& pane = game.pane();
    ASSERT_TRUE(game.waitForTitle());
    const pid_t pid = game.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(game.enterHiddenGame());
    const pid_t guardian = ChildNamed(pid, "mean-sneer");
    ASSERT_NE(guardian, 0) << "no guardian";
    const std::string tty = pane.status().tty;

    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(pane.waitFor([&] { return ProcessState(pid) == 'T'; }, kWait, "the game to stop"));
    std::string typed;
    for (int line = 0; line < 10; ++line)
        typed += "touch " + ShellQuote(game.dir().file("ran" + std::to_string(line))) + "\r";
    pane.sendKeys(typed);
    ASSERT_TRUE(pane.waitFor([&] { return UnreadInput(tty) == typed.size(); }, kWait,
                             "the typed lines to wait unread"));

    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(pane.waitFor([&] { return Ended(guardian); }, kWait, "the guardian to end"));
    EXPECT_EQ(UnreadInput(tty), 0U) << "typed lines left for the shell to run";
    ASSERT_TRUE(game.waitDone());
    EXPECT_EQ(SttyOf(tty), game.before());
}

TEST(Hardening, StopAndContinueInPlayAndInTheQuestionGiveTheTerminalBackAndTakeItAgain) {
    for (Place place : {Place::Play, Place::Question}) {
        SCOPED_TRACE(NameOf(place));
        // The prompt may be written over what the game left on that row.
        JobControlShell shell(GameOptions(), kWait, PromptRow::OverOldText);
        TmuxSession& pane = shell.pane();
        ASSERT_TRUE(shell.run("stty -g > " + ShellQuote(shell.dir().file("before"))));
        const std::string original = shell.waitFile("before");
        ASSERT_FALSE(original.empty());
        // The game alone on its command line: the shell would run the rest of a list as soon as
        // the game stopped.
        ASSERT_TRUE(shell.run(ShellQuote(MEAN_SNEER_BINARY) + " 2>/dev/null"));
        ASSERT_TRUE(pane.waitForText("Press <c> to choose video mode", kWait));
        const pid_t pid = ChildNamed(pane.status().pid, "mean-sneer");
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(GoTo(pane, place));
        const std::string tty = pane.status().tty;
        const std::vector<std::string> shown = pane.rows();
        ASSERT_NE(SttyOf(tty), original);

        ASSERT_EQ(kill(pid, SIGTSTP), 0);
        ASSERT_TRUE(
            pane.waitFor([&] { return ProcessState(pid) == 'T'; }, kWait, "the game to stop"));
        // Stopped: the terminal is as the shell had it, with the cursor shown for the shell.
        EXPECT_EQ(SttyOf(tty), original);
        ASSERT_TRUE(shell.waitPrompt());
        EXPECT_TRUE(pane.status().cursorVisible) << pane.describe();

        ASSERT_TRUE(shell.run("fg"));
        ASSERT_TRUE(pane.waitFor([&] { return pane.rows() == shown; }, kWait,
                                 "the game to draw its screen again, as it was"));
        EXPECT_NE(SttyOf(tty), original) << "raw mode again";
        // It still takes keys: out of the question or the game, then quit.
        pane.sendKey("Enter");
        if (place == Place::Play) pane.sendKeys("q");
        ASSERT_TRUE(pane.waitForText("Press <c> to choose video mode", kWait));
        pane.sendKeys("q");
        ASSERT_TRUE(pane.waitFor([&] { return ProcessState(pid) == 0; }, kWait, "the game to end"));
        // After fg, $? is the game's own exit status.
        ASSERT_TRUE(shell.run("echo $? > " + ShellQuote(shell.dir().file("status"))));
        EXPECT_EQ(shell.waitFile("status"), "0\n");
        EXPECT_EQ(SttyOf(tty), original);
    }
}

TEST(Hardening, EndOfInputEndsTheGamePromptly) {
    // The pane goes away under the game, on the title screen and in play: its terminal is gone
    // and it must end on its own. How long that takes is printed, for the record; speed is a
    // matter for the benchmarks, so the test waits generously.
    const char* where[] = {"title screen", "play"};
    for (const char* place : where) {
        SCOPED_TRACE(place);
        TmuxSession session("exec " + ShellQuote(MEAN_SNEER_BINARY), GameOptions());
        ASSERT_TRUE(session.waitForText("MEAN SNEER", kWait));
        if (std::string(place) == "play") {
            session.sendKeys(kHiddenGame);
            ASSERT_TRUE(session.waitFor(
                [&] { return Squeezed(session.text()).find("22Score:0") != std::string::npos; },
                kWait, "a game in the hidden mode"));
        }
        const pid_t pid = session.status().pid;
        ASSERT_NE(ProcessState(pid), 0);
        const auto start = std::chrono::steady_clock::now();
        session.tmux({"kill-pane", "-t", PaneId(session)});
        bool ended = false;
        const auto deadline = start + 10s;
        while (!(ended = ProcessState(pid) == 0 || ProcessState(pid) == 'Z') &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ASSERT_TRUE(ended) << "still running 10 s after its terminal went away";
        std::cout << "[ measured ] " << place << ": ended " << ms
                  << " ms after the pane was killed\n";
        RecordProperty(std::string("end_of_input_ms_") + (place[0] == 't' ? "title" : "play"),
                       std::to_string(ms));
    }
}

}  // namespace
}  // namespace sneer::testing
