// The title screen as the player sees it, its keys with their four tests in order, the colour
// question below it, the hidden code entry, a new game and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Terminal.h"
#include "frontend/TitleScreen.h"
#include "tests/support/FrontendRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using namespace testing::keys;
using testing::Block;
using testing::FrontendRig;

// Text placed at a column of an otherwise empty row.
std::string At(int column, const std::string& text) { return std::string(column - 1, ' ') + text; }

// The colour test takes its column counts from the sizes of these two strings, so a changed text
// needs no new numbers there.
const std::string kCredit = "A maze game by the Mean Sneer team";
const std::string kNotice = "Copyright (c) 2026 the Mean Sneer authors. MIT License.";

// The text expected of the full screen in the form Block gives it: trailing blanks dropped and
// empty rows kept as empty lines. Screen rows count from 1, the vector from 0, hence the "- 1" in
// each index.
std::string TitleRows(const std::string& scoreText) {
    std::vector<std::string> rows(25);
    rows[1 - 1] = At(20, "  MEAN SNEER");
    rows[3 - 1] = At(18, kCredit);
    rows[9 - 1] = At(16, "Press <ENTER> to play.");
    rows[11 - 1] = At(16, "Press <q> to quit.");
    rows[13 - 1] = At(16, "Press <c> to choose video mode");
    // scoreText brings its own leading blank, so " 0" gives "Score:  0" with two blanks.
    rows[17 - 1] = At(20, "Score: " + scoreText);
    rows[23 - 1] = At(20, kNotice);
    std::string block;
    // The line break goes before each row but the first, so 25 rows are joined by 24 breaks.
    for (std::size_t i = 0; i < rows.size(); ++i) block += (i ? "\n" : "") + rows[i];
    return block;
}

// Three of these stand for steps the title screen may return. WaitsForAKey is no step: RunTitle
// makes it from the exception thrown when the script runs dry.
enum class Outcome { Quit, NewGame, Ended, WaitsForAKey };

// Lets a failed comparison print the outcome's name instead of a bare number.
const char* Name(Outcome outcome) {
    switch (outcome) {
    case Outcome::Quit: return "Quit";
    case Outcome::NewGame: return "NewGame";
    case Outcome::Ended: return "Ended";
    case Outcome::WaitsForAKey: return "WaitsForAKey";
    }
    return "?";
}

// Runs the title screen until it passes control on, or until it waits for a key that never comes
// (the scripted input has run out).
Outcome RunTitle(FrontendRig& rig) {
    // The exception ends the call in the middle of its wait, but the rig belongs to the caller, so
    // the screen and state reached by then can still be checked.
    try {
        switch (ShowTitleScreen(rig.game)) {
        case Step::Quit: return Outcome::Quit;
        case Step::NewGame: return Outcome::NewGame;
        case Step::Ended: return Outcome::Ended;
        // ADD_FAILURE records the fault without stopping the test, so a value must still be
        // returned.
        default: ADD_FAILURE() << "unexpected step"; return Outcome::Ended;
        }
    } catch (const ConsoleClosed&) {
        return Outcome::WaitsForAKey;
    }
}

struct ScoreCase {
    int score;
    const char* shown;
};

// With no keys scripted, the title is drawn and the run stops at its first wait. The rows in
// TitleRows are those after the scroll, so the row numbers in the drawing code are one higher.
TEST(TitleScreen, ShowsEveryLineOneRowHigherAfterTheClosingScroll) {
    const ScoreCase cases[] = {{0, " 0"}, {1230, " 1230"}};
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.score);
        FrontendRig rig;
        rig.state.score = c.score;
        EXPECT_EQ(RunTitle(rig), Outcome::WaitsForAKey);
        const Screen& screen = rig.console.screen();
        EXPECT_EQ(screen.columns, 80);
        EXPECT_EQ(Block(screen, 1, 25), TitleRows(c.shown));
        EXPECT_EQ(screen.cursorRow, 24);
        EXPECT_EQ(screen.cursorColumn, 1);
        EXPECT_EQ(screen.cursorShape, CursorShape::Hidden);
    }
}

struct ColourCase {
    int row;
    int column;
    std::size_t length;
    int foreground;
};

// Starting from 40 columns and another background shows that the title sets the width and colours
// itself instead of relying on what was there.
TEST(TitleScreen, EachLineHasItsColourOnBlack) {
    FrontendRig rig;
    // A 40-column screen in play colours, as a colour game leaves it.
    rig.console.SetColour(15, 3);
    rig.console.SetTextWidth(40);
    rig.console.ClearScreen();
    RunTitle(rig);

    const Screen& screen = rig.console.screen();
    // Lengths count blanks that are printed with the text: the 12 of the first line includes its
    // two leading blanks, and the 10 of the score line is "Score:  0" and one blank after it.
    const ColourCase cases[] = {
        {1, 20, 12, 12},
        {3, 18, kCredit.size(), 9},
        {9, 16, 22, 14},
        {11, 16, 18, 14},
        {13, 16, 30, 14},
        {17, 20, 10, 11},
        {23, 20, kNotice.size(), 5},
    };
    for (const ColourCase& c : cases) {
        for (int column = c.column; column < c.column + static_cast<int>(c.length); ++column) {
            SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(column));
            EXPECT_EQ(screen.at(c.row, column).fg, c.foreground);
            EXPECT_FALSE(screen.at(c.row, column).blink);
        }
    }
    // Blank cells are checked too, since background 3 left between the texts would be visible.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            EXPECT_EQ(screen.at(row, column).bg, 0);
        }
}

// Each field starts away from its start-up value. No enemies and a chosen level are what a hidden
// game leaves behind, and they must outlast the return to the title.
TEST(TitleScreen, EntryResetsOnlyTheHiddenMode) {
    FrontendRig rig;
    rig.state.hiddenMode = 1;
    rig.state.enemiesPerLevel = 0;
    rig.state.startLevel = 7;
    rig.state.colourMonitor = 0;
    RunTitle(rig);
    EXPECT_EQ(rig.state.hiddenMode, 0);
    EXPECT_EQ(rig.state.enemiesPerLevel, 0);
    EXPECT_EQ(rig.state.startLevel, 7);
    EXPECT_EQ(rig.state.colourMonitor, 0);
}

// The defaults describe a run that neither asks the question nor completes the code. Cases are
// filled by position, so a new field belongs at the end, and a case that changes a late field must
// spell out those before it.
struct KeyCase {
    const char* name;
    std::string codeWord;  // empty: the built one
    std::vector<std::string> keys;
    Outcome outcome;
    int colourMonitor = 1;
    int hiddenMode = 0;
    int startLevel = 1;
    // False skips the comparison; it does not demand a different screen.
    bool screenUnchanged = true;
    bool keysLeft = false;  // keys typed after the one that left the screen
};

// The last three cases fix the order by giving the code word a first letter that is also a title
// key: q and c are tested before the code, and the code before Enter.
TEST(TitleScreen, KeysRunTheirTestsInOrder) {
    // The rest of a seven-letter code word after its first key.
    const std::vector<std::string> six(6, "x");
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In the last case Enter matches the first letter, six x complete the word and 4 sets the
    // level. Control then reaches the Enter test with the key that began the entry, so the game
    // starts without a second Enter. In the q case that first key quits, leaving the six x and the
    // 4 unread.
    const KeyCase cases[] = {
        {"q quits", "", {"q"}, Outcome::Quit},
        {"Enter starts a game", "", {kEnter}, Outcome::NewGame},
        {"other keys do nothing",
         "",
         {"Q", "C", kUp, kLeft, kF1, "x", "1", kEsc, kCtrlC},
         Outcome::WaitsForAKey},
        {"Alt with a title key is no title key",
         "",
         {"\x1bq",
          "\x1b"
          "c",
          "\x1b\r"},
         Outcome::WaitsForAKey},
        {"Enter after other keys", "", {"Q", kUp, kEnter}, Outcome::NewGame},
        {"c asks the question; its Enter is not a title key",
         "",
         {"c", "n", kEnter},
         Outcome::WaitsForAKey,
         0,
         0,
         1,
         false},
        {"Enter after the question starts a game",
         "",
         {"c", "n", kEnter, kEnter},
         Outcome::NewGame,
         0,
         0,
         1,
         false},
        {"code entry ends at a wrong Enter, which is used up",
         "",
         {"g", kEnter},
         Outcome::WaitsForAKey},
        {"a wrong key ends the code entry; the next Enter starts",
         "",
         {"g", "x", kEnter},
         Outcome::NewGame},
        {"the code is exact about letter case",
         "",
         {"g", "o", "l", "d", "b", "u", "G", "3"},
         Outcome::WaitsForAKey},
        {"code, then keys of value 0 passed over, then the level",
         "",
         {"g", "o", "l", "d", "b", "u", "g", "0", "x", kEnter, "3"},
         Outcome::WaitsForAKey,
         1,
         1,
         3},
        {"Enter after the code starts a hidden game",
         "",
         {"g", "o", "l", "d", "b", "u", "g", "0", "x", kEnter, "3", kEnter},
         Outcome::NewGame,
         1,
         1,
         3},
        {"q is tested before the code", "qxxxxxx", with({"q"}, with(six, {"4"})), Outcome::Quit, 1,
         0, 1, true, true},
        {"one key asks the question and then enters the code", "cxxxxxx",
         with({"c", "n", kEnter}, with(six, {"5"})), Outcome::WaitsForAKey, 0, 1, 5, false},
        {"one key enters the code and then starts the game", "\rxxxxxx",
         with({kEnter}, with(six, {"4"})), Outcome::NewGame, 1, 1, 4},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig fresh;
        RunTitle(fresh);  // the title screen as first drawn, for comparison

        FrontendRig rig;
        // The word must be replaced before the run, which compares keys with it as they come.
        if (!c.codeWord.empty()) rig.state.codeWord = c.codeWord;
        rig.typeKeys(c.keys);
        const Outcome outcome = RunTitle(rig);
        EXPECT_STREQ(Name(outcome), Name(c.outcome));
        // A run that waits must have used up its script; otherwise a key was left behind unseen.
        EXPECT_EQ(rig.terminal.pendingInput(), c.keysLeft) << "keys left unread";
        EXPECT_EQ(rig.state.colourMonitor, c.colourMonitor);
        EXPECT_EQ(rig.state.hiddenMode, c.hiddenMode);
        // Completing the code turns the enemies off along with setting the mode; a broken-off
        // entry must leave them at 1.
        EXPECT_EQ(rig.state.enemiesPerLevel, c.hiddenMode ? 0 : 1);
        EXPECT_EQ(rig.state.startLevel, c.startLevel);
        if (c.screenUnchanged) {
            EXPECT_EQ(Block(rig.console.screen(), 1, 25), Block(fresh.console.screen(), 1, 25));
        }
    }
}

// If drawing the title or opening the question dropped waiting input, the run would end waiting
// for a key instead of starting a game.
TEST(TitleScreen, KeysTypedBeforeTheScreenIsDrawnAreTitleKeys) {
    FrontendRig rig;
    rig.terminal.type("c");
    rig.terminal.type("n\r\r");  // the question's answer and a title Enter, typed ahead together
    EXPECT_EQ(RunTitle(rig), Outcome::NewGame);
    EXPECT_EQ(rig.state.colourMonitor, 0);
}

// An empty line and the three lines of the question move the title up four rows: the first prompt
// goes from 9 to 5 and the notice from 23 to 19. The lines on rows 1 and 3 leave the screen.
TEST(TitleScreen, QuestionScrollsTheTitleUpBelowIt) {
    FrontendRig rig;
    rig.typeKeys({"c", "n", kEnter});
    EXPECT_EQ(RunTitle(rig), Outcome::WaitsForAKey);

    const Screen& screen = rig.console.screen();
    std::vector<std::string> rows(25);
    rows[5 - 1] = At(16, "Press <ENTER> to play.");
    rows[7 - 1] = At(16, "Press <q> to quit.");
    rows[9 - 1] = At(16, "Press <c> to choose video mode");
    rows[13 - 1] = At(20, "Score:  0");
    rows[19 - 1] = At(20, kNotice);
    rows[21 - 1] = "Do you have a color monitor? (yes/no)";
    rows[22 - 1] = "(default=yes)";
    rows[23 - 1] = "? n";
    std::string expected;
    for (std::size_t i = 0; i < rows.size(); ++i) expected += (i ? "\n" : "") + rows[i];
    EXPECT_EQ(Block(screen, 1, 25), expected);
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.cursorShape, CursorShape::Hidden);
    // The question is written in the notice's colours, the last ones set.
    EXPECT_EQ(screen.at(21, 1).fg, 5);
    // Column 3 holds the typed n, after "? ", so the echo of the answer is covered as well.
    EXPECT_EQ(screen.at(23, 3).fg, 5);
}

// In each case before is the opposite of after, so an answer that changed nothing would fail.
struct AnswerCase {
    std::vector<std::string> keys;  // the answer, Enter added
    int before;
    int after;
};

TEST(TitleScreen, AnswerSetsTheDisplayType) {
    // What decides is the first character after leading blanks or an opening quote: n or N gives
    // 0, and anything else, even an empty answer, gives 1. Thus "mY" gives 1 and "nope" gives 0. A
    // comma, or text after a closing quote, gets the line refused and the question repeated, so
    // "n,x" followed by "y" ends at 1.
    const AnswerCase cases[] = {
        {{}, 0, 1},
        {{"y", "e", "s"}, 0, 1},
        {{"Y", "e", "s"}, 0, 1},
        {{"y"}, 0, 1},
        {{"7"}, 0, 1},
        {{" ", " "}, 0, 1},
        {{"m", "Y"}, 0, 1},
        {{"n", "o"}, 1, 0},
        {{"N", "o"}, 1, 0},
        {{"n"}, 1, 0},
        {{"n", "o", "p", "e"}, 1, 0},
        {{" ", " ", "n"}, 1, 0},
        {{"\"", "n", "\""}, 1, 0},
        {{"\"", "n"}, 1, 0},
        {{"n", ",", "x", kEnter, "y"}, 0, 1},  // only the accepted answer counts
        {{"\"", "n", "\"", "x", kEnter, "n"}, 1, 0},
    };
    for (const AnswerCase& c : cases) {
        std::string typed;
        for (const std::string& key : c.keys) typed += key;
        SCOPED_TRACE("answer [" + typed + "]");
        FrontendRig rig;
        rig.state.colourMonitor = c.before;
        std::vector<std::string> keys = {"c"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        keys.push_back(kEnter);
        rig.typeKeys(keys);
        EXPECT_EQ(RunTitle(rig), Outcome::WaitsForAKey);
        EXPECT_EQ(rig.state.colourMonitor, c.after);
    }
}

// Each round takes four rows, counting the empty line before it, so the two questions stand on
// rows 17 and 21.
TEST(TitleScreen, AskingAgainWritesBelowTheFirstQuestionAndTheLastAnswerCounts) {
    FrontendRig rig;
    rig.typeKeys({"c", "n", kEnter, "c", "y", kEnter});
    RunTitle(rig);
    EXPECT_EQ(rig.state.colourMonitor, 1);
    EXPECT_EQ(Block(rig.console.screen(), 17, 24),
              "Do you have a color monitor? (yes/no)\n(default=yes)\n? n\n\n"
              "Do you have a color monitor? (yes/no)\n(default=yes)\n? y\n");
}

// The left arrow puts the cursor on the b, yet *Break* follows the whole answer instead of
// overwriting that letter. The text still on the screen shows that the clearing done by
// QuitProgram did not happen.
TEST(TitleScreen, CtrlCInTheAnswerEndsTheProgramWithoutQuitting) {
    FrontendRig rig;
    rig.typeKeys({"c", "a", "b", kLeft, kCtrlC});
    EXPECT_EQ(RunTitle(rig), Outcome::Ended);
    EXPECT_TRUE(rig.console.ended());
    EXPECT_TRUE(rig.terminal.finished);
    EXPECT_EQ(Block(rig.console.screen(), 23, 25), "(default=yes)\n? ab*Break*\n");
}

// levelCount is one less than startLevel because starting the level counts it up: 7 gives 6 here
// and becomes 7 once the level begins.
struct NewGameCase {
    int startLevel;
    int levelCount;
};

TEST(TitleScreen, NewGameGivesThreeLivesAndCountsUpToTheStartLevel) {
    // 12 lies beyond the ten levels of the start-up state and still gives 11, so the count is not
    // wrapped here.
    const NewGameCase cases[] = {{1, 0}, {3, 2}, {7, 6}, {12, 11}};
    for (const NewGameCase& c : cases) {
        SCOPED_TRACE(c.startLevel);
        FrontendRig rig;
        rig.state.startLevel = c.startLevel;
        rig.state.score = 990;
        rig.state.lives = 0;
        // An old count above each expected one shows that counting begins afresh instead of going
        // on from the last game.
        rig.state.levelCount = 14;
        EXPECT_EQ(NewGame(rig.game), Step::StartLevel);
        EXPECT_EQ(rig.state.lives, 3);
        EXPECT_EQ(rig.state.score, 0);
        EXPECT_EQ(rig.state.levelCount, c.levelCount);
        EXPECT_EQ(rig.state.startLevel, c.startLevel);
    }
}

TEST(TitleScreen, QuitLeavesAClearedEightyColumnScreenInLightGrey) {
    // From 40 columns the width has to change; from 80 it is already right, and the screen must be
    // cleared all the same.
    const int widths[] = {80, 40};
    for (int width : widths) {
        SCOPED_TRACE(width);
        FrontendRig rig;
        rig.console.SetColour(15, 3);
        rig.console.SetTextWidth(width);
        // Set again so that the text is printed in 15 on 3 whether or not the width change touches
        // the colours.
        rig.console.SetColour(15, 3);
        rig.console.PrintText("left over");
        EXPECT_EQ(QuitProgram(rig.game), Step::Ended);
        const Screen& screen = rig.terminal.lastFrame;
        EXPECT_TRUE(rig.terminal.finished);
        EXPECT_TRUE(rig.console.ended());
        EXPECT_EQ(screen.columns, 80);
        EXPECT_EQ(screen.cursorRow, 1);
        EXPECT_EQ(screen.cursorColumn, 1);
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
                // The parentheses keep the commas inside the braces from being taken as separators
                // of macro arguments.
                EXPECT_EQ(screen.at(row, column), (Cell{' ', 7, 0, false}));
            }
        // The console's current colours are checked apart from the cells, since a cleared screen
        // alone does not show what later text would use.
        EXPECT_EQ(rig.console.foreground(), 7);
        EXPECT_EQ(rig.console.background(), 0);
    }
}

}  // namespace
}  // namespace sneer
