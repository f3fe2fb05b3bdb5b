// The real binary in an 80 x 25 tmux pane, as a player sees it: the title screen, the colour
// question and its line input, a monochrome and a colour game, the hidden mode, quitting and
// Ctrl+C, and the terminal given back afterwards.
// Coordinates: pane rows and columns counted from 1; in a 40-column game screen column c takes
// pane columns 2c - 1 and 2c.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/ShellRig.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;
const std::string kWall = "\xe2\x96\x93";  // the dark shade, byte 178
const std::string kFace = "\xe2\x98\xba";  // the smiling face, byte 1
const std::string kCredit = "A maze game by the Mean Sneer team";
const std::string kNotice = "Copyright (c) 2026 the Mean Sneer authors. MIT License.";

// The terminal colour that shows a PC colour number: the PC counts blue, green, red from bit 0,
// the terminal red, green, blue; a 16-colour terminal has the bright ones at 8 to 15.
TermColour Pc(int colour) {
    constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return TermColour::Palette(kAnsiOfPc[colour & 7] + (colour & 8));
}

// An ASCII row of a 40-column screen as the pane shows it: each cell two columns wide, the
// character in the first; trailing spaces dropped as the pane's rows drop them.
std::string Doubled(const std::string& text) {
    std::string shown;
    for (char ch : text) {
        shown += ch;
        shown += ' ';
    }
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The texts of count screen cells of a row from a pane column on, step pane columns apart
// (2 for a 40-column screen).
std::string Cells(const StyledScreen& screen, int row, int column, int count, int step = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) text += screen.at(row, column + i * step).text;
    return text;
}

TmuxOptions GameOptions() {
    TmuxOptions options;
    options.columns = 80;
    options.rows = 25;
    options.terminal = "tmux-256color";  // 16 colours: bright foregrounds are SGR 90..97
    return options;
}

// The game in a pane, under a shell that records the terminal's settings before and after the
// game and the game's exit status.
class Game : public ProgramInShell {
public:
    // redirections: for the game's standard streams; "out" and "err" stand for files in the
    // game's own directory.
    explicit Game(const std::string& redirections = "")
        : ProgramInShell({MEAN_SNEER_BINARY, "mean-sneer", kWait}, GameOptions(), redirections) {}
};

struct TitleLine {
    int row;
    int column;
    std::string text;
    int colour;
};

// The title screen after its closing scroll: one row higher than each line was written.
std::vector<TitleLine> TitleLines(const std::string& score = " 0") {
    return {
        {1, 22, "MEAN SNEER", 12},
        {3, 18, kCredit, 9},
        {9, 16, "Press <ENTER> to play.", 14},
        {11, 16, "Press <q> to quit.", 14},
        {13, 16, "Press <c> to choose video mode", 14},
        {17, 20, "Score: " + score, 11},
        {23, 20, kNotice, 5},
    };
}

std::string TitleRow(const TitleLine& line) {
    return std::string(line.column - 1, ' ') + line.text;
}

bool WaitForTitle(Game& game, const std::string& score = " 0") {
    return game.waitForRow(17, TitleRow(TitleLines(score)[5])) &&
           game.waitForRow(23, TitleRow(TitleLines()[6]));
}

TEST(GameEndToEnd, FirstTitleScreen) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));

    const std::vector<std::string> rows = game.pane().rows();
    const StyledScreen screen = game.pane().styledScreen();
    std::vector<std::string> expected(25);
    for (const TitleLine& line : TitleLines()) expected[line.row - 1] = TitleRow(line);
    for (int row = 1; row <= 25; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(row <= static_cast<int>(rows.size()) ? rows[row - 1] : "", expected[row - 1]);
    }
    for (const TitleLine& line : TitleLines()) {
        for (int i = 0; i < static_cast<int>(line.text.size()); ++i) {
            SCOPED_TRACE("row " + std::to_string(line.row) + " column " +
                         std::to_string(line.column + i));
            EXPECT_EQ(screen.at(line.row, line.column + i).fg, Pc(line.colour));
        }
    }
    for (int row = 1; row <= 25; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(screen.at(row, 1).bg, Pc(0));
        EXPECT_EQ(screen.at(row, 80).bg, Pc(0));
    }
    EXPECT_FALSE(game.pane().status().cursorVisible);
}

// The 5 x 5 view of level 1 around (2, 2): columns 9, 1, 2, 3, 4 and rows 9, 1, 2, 3, 4 of the
// maze, as W wall, D dollar and P player, top row first.
constexpr const char* kLevelOneView[5] = {"DWDDD", "WWWWW", "DWPDD", "DWDWD", "DWDWD"};

std::vector<std::string> Picture(char cell) {
    const std::string w = Repeat(kWall, 3);
    switch (cell) {
    case 'W': return {w, w, w};
    case 'D': return {"   ", " $ ", "   "};
    case 'P': return {"x x", "\\_/", "   "};
    default: return {"\\ /", "\\_/", "   "};  // the enemy
    }
}

// Checks the view cell by cell; the view starts at pane column firstColumn and a screen column
// takes step pane columns. The enemy starts at random in the middle of the maze and may stand on
// a dollar in view, so one dollar cell may show it instead.
void ExpectLevelOneView(const StyledScreen& screen, int firstColumn, int step) {
    int enemies = 0;
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = 0; dx < 5; ++dx) {
            SCOPED_TRACE("view cell " + std::to_string(dx) + ", " + std::to_string(dy));
            const char cell = kLevelOneView[dy][dx];
            std::vector<std::string> shown;
            for (int r = 0; r < 3; ++r) {
                shown.push_back(
                    Cells(screen, 6 + dy * 3 + r, firstColumn + dx * 3 * step, 3, step));
            }
            if (cell == 'D' && shown == Picture('E')) {
                ++enemies;
                continue;
            }
            EXPECT_EQ(shown, Picture(cell));
        }
    }
    EXPECT_LE(enemies, 1);
}

// The colours around the view: the status rows 22 to 24, told by their first cell, and the
// background the life start cleared the screen to, told by its corners.
struct FrameColours {
    int statusFg;
    int statusBg;
    int screenBg;
};

void ExpectFrameColours(const StyledScreen& screen, const FrameColours& colours) {
    for (int row = 22; row <= 24; ++row) {
        SCOPED_TRACE("status row " + std::to_string(row));
        EXPECT_EQ(screen.at(row, 1).fg, Pc(colours.statusFg));
        EXPECT_EQ(screen.at(row, 1).bg, Pc(colours.statusBg));
    }
    EXPECT_EQ(screen.at(1, 1).bg, Pc(colours.screenBg));
    EXPECT_EQ(screen.at(25, 80).bg, Pc(colours.screenBg));
}

TEST(GameEndToEnd, MonochromeAnswerThenAGameIn80Columns) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    game.pane().sendKeys("c");
    ASSERT_TRUE(game.waitForRow(24, "?"));
    PaneStatus typing = game.pane().status();
    EXPECT_TRUE(typing.cursorVisible);
    EXPECT_EQ(typing.cursorRow, 24);
    EXPECT_EQ(typing.cursorColumn, 3);

    game.pane().sendKeys("n");
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(23, "? n"));
    std::vector<std::string> expected(25);
    expected[5 - 1] = std::string(15, ' ') + "Press <ENTER> to play.";
    expected[7 - 1] = std::string(15, ' ') + "Press <q> to quit.";
    expected[9 - 1] = std::string(15, ' ') + "Press <c> to choose video mode";
    expected[13 - 1] = std::string(19, ' ') + "Score:  0";
    expected[19 - 1] = std::string(19, ' ') + kNotice;
    expected[21 - 1] = "Do you have a color monitor? (yes/no)";
    expected[22 - 1] = "(default=yes)";
    expected[23 - 1] = "? n";
    const std::vector<std::string> rows = game.pane().rows();
    for (int row = 1; row <= 25; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(row <= static_cast<int>(rows.size()) ? rows[row - 1] : "", expected[row - 1]);
    }
    EXPECT_FALSE(game.pane().status().cursorVisible);

    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(24, "Score: 0"));
    StyledScreen screen = game.pane().styledScreen();
    ExpectLevelOneView(screen, 7, 1);
    for (int row = 6; row <= 20; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        for (int column = 7; column <= 21; ++column) {
            // A blank shows no foreground, so only the drawn characters tell it.
            if (screen.at(row, column).text != " ") {
                EXPECT_EQ(screen.at(row, column).fg, Pc(7));
            }
            EXPECT_EQ(screen.at(row, column).bg, Pc(0));
        }
    }
    EXPECT_EQ(Cells(screen, 22, 1, 2), "$ ");
    EXPECT_EQ(Cells(screen, 23, 1, 6), kFace + "  " + kFace + "  ");
    // Status rows black on light grey; the life start cleared the 80-column screen to light grey.
    ExpectFrameColours(screen, {.statusFg = 0, .statusBg = 7, .screenBg = 7});

    game.pane().sendKeys("6");
    ASSERT_TRUE(game.waitForRow(24, "Score: 10"));
}

TEST(GameEndToEnd, ColourGameIn40ColumnsThenBackToTheTitleAndQuit) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(24, Doubled("Score: 0")));

    StyledScreen screen = game.pane().styledScreen();
    ExpectLevelOneView(screen, 13, 2);
    // Walls in level 1 are 1 on 0, dollars 10 on 0, the player 14 on 0.
    EXPECT_EQ(screen.at(9, 13).fg, Pc(1));
    EXPECT_EQ(screen.at(7, 15).fg, Pc(10));
    EXPECT_EQ(screen.at(12, 25).fg, Pc(14));
    EXPECT_EQ(Cells(screen, 24, 1, 8, 2), "Score: 0");
    // Status rows white on cyan; the first life of a game is played on a black screen.
    ExpectFrameColours(screen, {.statusFg = 15, .statusBg = 3, .screenBg = 0});

    game.pane().sendKeys("6");
    ASSERT_TRUE(game.waitForRow(24, Doubled("Score: 10")));
    game.pane().sendKeys("q");
    ASSERT_TRUE(WaitForTitle(game, " 10"));
    StyledScreen title = game.pane().styledScreen();
    EXPECT_EQ(title.at(17, 20).fg, Pc(11));
    EXPECT_EQ(title.at(1, 1).bg, Pc(0));

    game.pane().sendKeys("q");
    game.expectTerminalGivenBack(0);
    const std::vector<std::string> rows = game.pane().rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        EXPECT_EQ(rows[row], "");
    }
    PaneStatus pane = game.pane().status();
    EXPECT_TRUE(pane.cursorVisible);
    EXPECT_EQ(pane.cursorRow, 1);
    EXPECT_EQ(pane.cursorColumn, 1);
    EXPECT_FALSE(pane.alternateScreen);
}

TEST(GameEndToEnd, CtrlCWhileTypingTheAnswerEndsTheProgram) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    game.pane().sendKeys("cab");
    ASSERT_TRUE(game.waitForRow(24, "? ab"));
    game.pane().sendKey("Left");
    ASSERT_TRUE(game.pane().waitFor([&] { return game.pane().status().cursorColumn == 4; }, kWait,
                                    "the cursor on the b"));
    game.pane().sendKey("C-c");
    game.expectTerminalGivenBack(0);
    EXPECT_EQ(game.row(24), "? ab*Break*");
    EXPECT_EQ(game.row(23), "(default=yes)");
    // The shell goes on at the start of the next line, not after "*Break*".
    const PaneStatus pane = game.pane().status();
    EXPECT_TRUE(pane.cursorVisible);
    EXPECT_EQ(pane.cursorRow, 25);
    EXPECT_EQ(pane.cursorColumn, 1);
}

// A multiplexer that gets Esc and then a key within its escape wait passes them on in one write,
// as tmux does for a key it reads as Alt with it: in the answer line that is Esc, which erases
// the line, and then the key, Shift kept.
TEST(GameEndToEnd, EscAndAKeyInOneWriteEraseTheAnswerAndTypeTheKey) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    game.pane().sendKeys("cabc");
    ASSERT_TRUE(game.waitForRow(24, "? abc"));
    game.pane().sendBytes("\x1bx");
    ASSERT_TRUE(game.waitForRow(24, "? x"));
    game.pane().sendKey("M-N");
    ASSERT_TRUE(game.waitForRow(24, "? N"));
    game.pane().sendKeys("o");
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(23, "? No"));
    // The answer "No" chose monochrome: the game starts in 80 columns.
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(24, "Score: 0"));
}

TEST(GameEndToEnd, HiddenModeStartsLevelThreeWithoutDollarsOrEnemies) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    std::vector<std::string> before = game.pane().rows();
    before.resize(25);
    game.pane().sendKeys("goldbug0x");
    game.pane().sendKey("Enter");
    game.pane().sendKeys("3");
    // The code entry shows nothing. The question asked next proves that every key before it was
    // read, and that the Enter among them started no game: the title is still there, scrolled
    // up by the question's three line breaks and otherwise unchanged.
    game.pane().sendKeys("c");
    ASSERT_TRUE(game.waitForRow(24, "?"));
    std::vector<std::string> after = game.pane().rows();
    after.resize(25);
    for (int row = 1; row <= 19; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(after[row - 1], before[row + 3 - 1]);
    }
    game.pane().sendKey("Enter");  // the default answer: colour
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(24, Doubled(" 2  2 Score: 0")));
    StyledScreen screen = game.pane().styledScreen();
    int faces = 0;  // the player and the enemy share the mouth "\_/"
    for (int row = 6; row <= 20; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::string cells = Cells(screen, row, 1, 40, 2);
        EXPECT_EQ(cells.find('$'), std::string::npos);
        for (std::size_t at = cells.find("\\_/"); at != std::string::npos;
             at = cells.find("\\_/", at + 1))
            ++faces;
    }
    EXPECT_EQ(faces, 1) << "only the player in view";
    EXPECT_EQ(game.row(22), "");
    // Walls of the third level start: 3 on 2.
    EXPECT_EQ(screen.at(9, 13).fg, Pc(3));
    EXPECT_EQ(screen.at(9, 13).bg, Pc(2));

    game.pane().sendKeys("2");
    ASSERT_TRUE(game.waitForRow(24, Doubled(" 2  3 Score: 0")));
}

TEST(GameEndToEnd, RedoFromStartAsksAgainAndTheNextAnswerCounts) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    game.pane().sendKeys("cn,x");
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(23, "Redo from start"));
    ASSERT_TRUE(game.waitForRow(24, "?"));
    EXPECT_EQ(game.row(21), "? n,x");
    EXPECT_EQ(game.row(22), "");
    game.pane().sendKeys("n");
    game.pane().sendKey("Enter");
    ASSERT_TRUE(game.waitForRow(23, "? n"));
    EXPECT_EQ(game.row(20), "? n,x");
    EXPECT_EQ(game.row(22), "Redo from start");
    game.pane().sendKey("Enter");
    // Monochrome: the score line in 80 columns, one terminal column per cell.
    ASSERT_TRUE(game.waitForRow(24, "Score: 0"));
}

struct NoTerminalCase {
    const char* name;
    std::string redirections;
};

TEST(GameEndToEnd, WithoutATerminalItSaysSoAndFails) {
    const NoTerminalCase cases[] = {
        {"input not a terminal", " < /dev/null > out 2> err"},
        {"output not a terminal", " > out 2> err"},
    };
    for (const NoTerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.redirections);
        game.expectTerminalGivenBack(1);
        EXPECT_EQ(game.dir().read("err"),
                  "mean-sneer: needs a terminal on standard input and output\n");
        EXPECT_EQ(game.dir().read("out"), "");
    }
}

struct SignalCase {
    const char* name;
    int signalNumber;
};

// Sound is loaded when the first tone sounds, not at start: on the title screen neither SDL nor
// the ALSA library it brings is mapped, nor any of the libraries SDL would pull in with it.
TEST(GameEndToEnd, NoSoundLibraryIsMappedBeforeTheFirstTone) {
    Game game;
    ASSERT_TRUE(WaitForTitle(game));
    const pid_t pid = game.pid();
    ASSERT_GT(pid, 0);
    const std::string maps = ReadProcFile("/proc/" + std::to_string(pid) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* library : {"libSDL2", "libasound", "libpulse", "libX11", "libwayland"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " mapped:\n" << maps;
    }
    game.pane().sendKeys("q");
    game.expectTerminalGivenBack(0);
}

// A signal from outside ends the game as the signal would, after the terminal is given back.
TEST(GameEndToEnd, TerminatingSignalsGiveTheTerminalBack) {
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ASSERT_TRUE(WaitForTitle(game));
        const pid_t pid = game.pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.signalNumber), 0);
        game.expectTerminalGivenBack(128 + c.signalNumber);
        EXPECT_TRUE(game.pane().status().cursorVisible);
    }
}

}  // namespace
}  // namespace sneer::testing
