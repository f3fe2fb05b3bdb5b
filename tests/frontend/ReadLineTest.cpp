// The line input as the player sees it: editing keys, the 255-character limit, the cursor while
// typing, wrapping and scrolling of a long line, "Redo from start" and Ctrl+C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/LineEditor.h"
#include "frontend/ReadLine.h"
#include "tests/support/FrontendRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using namespace testing::keys;
using testing::Block;
using testing::FrontendRig;

// Rows first..first + 4 as "? " and the line would stand on an 80-column screen, unused rows empty.
std::string ExpectedRows(const std::string& line) {
    // The prompt takes two columns, so the first row holds 78 characters of the line. The longest
    // line, 255 characters, makes 257 with the prompt: three full rows and 17 characters on a
    // fourth, which leaves the fifth row to show that nothing was written further down.
    const std::string shown = "? " + line;
    std::string block;
    for (std::size_t row = 0; row < 5; ++row) {
        if (row > 0) block += '\n';
        // The test on the length is needed because substr throws when its start lies beyond the
        // end of the string.
        std::string text = row * 80 < shown.size() ? shown.substr(row * 80, 80) : "";
        while (!text.empty() && text.back() == ' ') text.pop_back();
        block += text;
    }
    return block;
}

// Each element is one key press, so 255 repeats reach the editor as 255 separate keys and not as
// one long string.
std::vector<std::string> Repeat(const std::string& key, int times) {
    return std::vector<std::string>(times, key);
}

// Joins the parts in order, so a long run from Repeat can be followed by a braced list of single
// keys.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each string in keys is one write to the terminal, so "\x1bx" is Esc and x arriving together,
// while two strings are two presses. The line is given in the console's own one-byte characters,
// which is why two UTF-8 letters are expected as two bytes.
struct EditCase {
    const char* name;
    std::vector<std::string> keys;  // Enter is added
    std::string line;               // the line when Enter comes
    int bells = 0;
};

TEST(ReadLine, EditingKeysChangeTheLineAsShown) {
    // A line at the limit. Each refused key rings once: inserting "b" and "c" into it gives two
    // bells, whereas after a Backspace the "b" fits again and only the "c" rings.
    const std::string full(255, 'a');
    const EditCase cases[] = {
        {"typing", {"a", "b", "c"}, "abc"},
        {"overwrite replaces the character under the cursor",
         {"a", "b", "c", kLeft, kLeft, "X"},
         "aXc"},
        {"insert puts it in before the cursor",
         {"a", "b", "c", kLeft, kLeft, kInsert, "X"},
         "aXbc"},
        {"Insert switches back to overwrite",
         {"a", "b", "c", kHome, kInsert, "X", kInsert, "Y"},
         "XYbc"},
        {"Backspace at the end", {"a", "b", "c", kBackspace}, "ab"},
        {"Backspace in the middle closes the gap", {"a", "b", "c", kLeft, kBackspace}, "ac"},
        {"Backspace at the start does nothing", {"a", "b", kHome, kBackspace, "X"}, "Xb"},
        {"Delete removes the character under the cursor", {"a", "b", "c", kHome, kDelete}, "bc"},
        {"Delete at the end does nothing", {"a", "b", "c", kDelete}, "abc"},
        {"Left stops at the start", {"a", "b", kHome, kLeft, "X"}, "Xb"},
        {"Right moves over a character", {"a", "b", "c", kHome, kRight, "X"}, "aXc"},
        {"Right at the end adds a space", {"a", "b", kRight, "c"}, "ab c"},
        {"Right at the end in insert mode adds a space",
         {"a", kInsert, kRight, kRight, "b"},
         "a  b"},
        {"Home and End", {"a", "b", "c", kHome, "X", kEnd, "d"}, "Xbcd"},
        {"Esc erases the line", {"a", "b", "c", kEsc, "x"}, "x"},
        {"Esc on a wrapped line blanks every row", Join({Repeat("w", 120), {kEsc, "x"}}), "x"},
        {"keys without an effect change nothing", {"a", "\t", "\x01", kUp, kF1, "b"}, "ab"},
        // Esc and a key in one write, as a multiplexer passes them on when the key comes within
        // its escape wait: read as Alt with the key, which edits nothing, so Esc, then the key.
        {"Esc and x in one write erase the line, then type x", {"a", "b", "c", "\x1bx"}, "x"},
        {"Esc and a capital type the capital", {"a", "b", "\x1bN", "\x1b!"}, "!"},
        {"Esc and a capital after an erased line", {"a", "b", "\x1bN", "o"}, "No"},
        {"Esc and Backspace in one write", {"a", "b", "\x1b\x7f", "y"}, "y"},
        {"Esc and Left in one write", {"a", "b", "\x1b\x1b[D", "y"}, "y"},
        {"Esc and Enter in one write end an erased line", {"a", "b", "\x1b\r"}, ""},
        {"characters beyond ASCII, typed as UTF-8", {"\xc3\xa9", "\xc3\x9f"}, "\x82\xe1"},
        {"the 255th character still fits", Repeat("a", 255), full},
        {"a 256th character beeps", Join({Repeat("a", 255), {"b"}}), full, 1},
        {"Right at the end of a full line beeps", Join({Repeat("a", 255), {kRight}}), full, 1},
        {"overwriting in a full line is allowed", Join({Repeat("a", 255), {kHome, "b"}}),
         "b" + full.substr(1)},
        {"inserting into a full line beeps", Join({Repeat("a", 255), {kHome, kInsert, "b", "c"}}),
         full, 2},
        {"a full line shortened takes characters again",
         Join({Repeat("a", 255), {kBackspace, "b", "c"}}), full.substr(1) + "b", 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the bell count, the screen and any keys left over from
        // reaching the next one.
        FrontendRig rig;
        // Row 10 leaves room for the longest line, on rows 10 to 13, and for the line break after
        // it on row 14, so nothing scrolls and the rows compared stay put.
        rig.console.MoveCursor(10, 1);
        std::vector<std::string> keys = c.keys;
        keys.push_back(kEnter);
        // The keys are queued first because ReadLine runs on this thread and returns only once a
        // key ends the input. A case whose line held a comma outside quotes would be asked again
        // and need more keys.
        rig.typeKeys(keys);

        const std::optional<std::string> item = ReadLine(rig.console);

        EXPECT_EQ(Block(rig.console.screen(), 10, 14), ExpectedRows(c.line));
        EXPECT_EQ(rig.terminal.bells, c.bells);
        // ReadLine returns the parsed item, not the raw line, so trailing blanks are gone from it.
        // No case here has quotes, commas or leading blanks, which makes trimming the end enough
        // to get the item from the line.
        std::string trimmed = c.line;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        EXPECT_EQ(item, trimmed);
    }
}

TEST(ReadLine, CtrlBreakEndsTheLineLikeCtrlC) {
    // The editor is driven directly, without a console, since only the event it reports matters
    // here.
    LineEditor editor;
    editor.apply("a");
    // The length is given because a string built from the bare literal would end at its first NUL
    // and be empty.
    EXPECT_EQ(editor.apply(std::string("\0\0", 2)).event, LineEvent::Break);
    EXPECT_EQ(editor.apply("\x03").event, LineEvent::Break);
}

TEST(ReadLine, AKeyThatCameAfterEscActsAsEscAndThatKeyWhenItHasNoEffectOfItsOwn) {
    const std::string esc = "\x1b";
    const std::string altN("\0\x31", 2);  // Alt+n: the PC's Alt codes drop Shift
    const std::string altUp("\0\x98", 2);
    const std::string up("\0H", 2);
    const std::string del("\0S", 2);
    // In key, the first part is what the two presses were read as together, and the second is the
    // key that followed Esc, empty if there was none. The splitting into Esc and that key is
    // expected only when the second part is there and the first does nothing in the editor: Delete
    // with "x" behind it stays Delete.
    struct Case {
        const char* name;
        KeyPress key;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Esc then a capital types the capital", {altN, "N"}, {esc, "N"}},
        {"Esc then Enter", {std::string("\0\x1c", 2), "\r"}, {esc, "\r"}},
        {"Esc then a key without a character", {altUp, up}, {esc, up}},
        {"a plain key is itself", {"x", ""}, {"x"}},
        {"an Alt key that did not come after Esc stays itself", {altUp, ""}, {altUp}},
        {"a key with an effect of its own stays itself", {del, "x"}, {del}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineEditor::keysOf(c.key), c.keys);
    }
}

struct CursorCase {
    // This also indexes seenAtInput, whose snapshots show the screen as the key is awaited. A row
    // therefore shows the effect of the keys before this one, not of the key itself.
    std::size_t key;  // index of the key being typed
    int row;
    int column;
    CursorShape shape;
};

TEST(ReadLine, CursorShowsAtTheTypingPositionOnlyWhileTyping) {
    FrontendRig rig;
    rig.console.MoveCursor(10, 1);
    // The cursor starts in column 3 and reaches 5 after "ab". Left takes it to 4, Insert changes
    // only its shape, "X" pushes the "b" right and leaves it at 5, and End moves it to 6.
    rig.typeKeys({"a", "b", kLeft, kInsert, "X", kEnd, kEnter});

    ASSERT_EQ(ReadLine(rig.console), "aXb");

    const CursorCase cases[] = {
        {0, 10, 3, CursorShape::Underline},  // right after "? "
        {1, 10, 4, CursorShape::Underline}, {2, 10, 5, CursorShape::Underline},
        {3, 10, 4, CursorShape::Underline},                                  // after Left
        {4, 10, 4, CursorShape::Block},                                      // insert mode
        {5, 10, 5, CursorShape::Block},     {6, 10, 6, CursorShape::Block},  // after End
    };
    const std::vector<Screen>& seen = rig.watcher.seenAtInput;
    // One snapshot for each of the seven keys, Enter included. The check has to stop the test,
    // since the loop below indexes up to 6.
    ASSERT_EQ(seen.size(), 7u);
    for (const CursorCase& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        EXPECT_EQ(seen[c.key].cursorRow, c.row);
        EXPECT_EQ(seen[c.key].cursorColumn, c.column);
        EXPECT_EQ(seen[c.key].cursorShape, c.shape);
    }
    // Once the line is done the cursor is hidden again and stands at the start of the next row.
    EXPECT_EQ(rig.console.screen().cursorShape, CursorShape::Hidden);
    EXPECT_EQ(rig.console.screen().cursorRow, 11);
    EXPECT_EQ(rig.console.screen().cursorColumn, 1);
}

// A line typed on row 24 wraps and scrolls the screen; edits must land where the line now is.
TEST(ReadLine, LongLineOnTheLastRowWrapsScrollsAndStaysEditable) {
    FrontendRig rig;
    // The marker on row 5 counts the scrolls: every scroll lifts it one row, so finding it on row
    // 3 means exactly two.
    rig.console.MoveCursor(5, 1);
    rig.console.PrintText("sentinel");
    // Row 25 lies outside the part that scrolls, and this text must still be there at the end.
    rig.console.MoveCursor(25, 1);
    rig.console.PrintText("bottom row");
    rig.console.MoveCursor(24, 1);
    // With the prompt, 100 characters make 102, so 22 wrap onto a second row. Keys 0 to 99 are the
    // "x" presses, 100 is Home and 101 is "Y", which is the snapshot examined at the end.
    rig.typeKeys(Join({Repeat("x", 100), {kHome, "Y", kEnd, "Z", kEnter}}));

    ASSERT_EQ(ReadLine(rig.console), "Y" + std::string(99, 'x') + "Z");

    const Screen& screen = rig.console.screen();
    // Two scrolls: one when the line passed the right edge, one for the line break after Enter.
    EXPECT_EQ(Block(screen, 3, 3), "sentinel");
    // "Y" overwrites the first "x" and leaves 99: 77 of them fill the first row behind "? Y", and
    // the other 22 stand on the second with "Z" after them.
    EXPECT_EQ(Block(screen, 22, 25),
              "? Y" + std::string(77, 'x') + "\n" + std::string(22, 'x') + "Z\n\nbottom row");
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
    // While "Y" was typed the cursor stood at the line's start, one row up after the scroll.
    const Screen& atY = rig.watcher.seenAtInput[101];
    EXPECT_EQ(atY.cursorRow, 23);
    EXPECT_EQ(atY.cursorColumn, 3);
}

// Unlike in EditCase, keys holds the key that ends the input, because one case ends with Ctrl+C
// instead of Enter.
struct EdgeCase {
    const char* name;
    std::vector<std::string> keys;
    std::string rows22to25;
    int cursorRow;
    int cursorColumn;
};

// A line that ends in the last column leaves the cursor past the right edge: the line break after
// it moves down one row, and nothing is ever written on row 25.
TEST(ReadLine, LineEndingAtTheRightEdge) {
    // With the two columns of the prompt, 78 characters fill the 80-column row exactly, and a 79th
    // is the first to wrap.
    const std::string x78(78, 'x');
    // The line starts on row 24, so its final row shows the scrolls. A full row ended by Enter
    // scrolls once and stands on row 23; one character more scrolls twice and puts the first row
    // on 22. After wrapping and a Backspace the line break must reuse the row already gained, so
    // there is still just one scroll. The seven characters of "*Break*" start on row 24 and leave
    // the cursor in column 8.
    const EdgeCase cases[] = {
        {"Enter after a full row", Join({Repeat("x", 78), {kEnter}}),
         "\n? " + x78 + "\n\nbottom row", 24, 1},
        {"one more character wraps", Join({Repeat("x", 79), {kEnter}}),
         "? " + x78 + "\nx\n\nbottom row", 24, 1},
        {"a full row shortened again", Join({Repeat("x", 79), {kBackspace, kEnter}}),
         "\n? " + x78 + "\n\nbottom row", 24, 1},
        {"Enter at the start of a wrapped line leaves the whole line above",
         Join({Repeat("x", 79), {kHome, kEnter}}), "? " + x78 + "\nx\n\nbottom row", 24, 1},
        {"Ctrl+C after a full row", Join({Repeat("x", 78), {kCtrlC}}),
         "\n? " + x78 + "\n*Break*\nbottom row", 24, 8},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig rig;
        rig.console.MoveCursor(25, 1);
        rig.console.PrintText("bottom row");
        rig.console.MoveCursor(24, 1);
        rig.typeKeys(c.keys);
        // The result is ignored because it differs between Enter and Ctrl+C; these cases are about
        // the screen and the cursor.
        ReadLine(rig.console);
        EXPECT_EQ(Block(rig.console.screen(), 22, 25), c.rows22to25);
        EXPECT_EQ(rig.console.screen().cursorRow, c.cursorRow);
        EXPECT_EQ(rig.console.screen().cursorColumn, c.cursorColumn);
    }
}

TEST(ReadLine, MoreThanOneItemAsksAgainOnAFreshLine) {
    FrontendRig rig;
    rig.console.MoveCursor(10, 1);
    // Three answers in one go: n,x has a comma outside quotes, "n" y has text after the closing
    // quote, and the plain n is accepted. ReadLine asks again by itself, so a single call consumes
    // them all.
    rig.typeKeys({"n", ",", "x", kEnter, "\"", "n", "\"", " ", "y", kEnter, "n", kEnter});

    EXPECT_EQ(ReadLine(rig.console), "n");
    // Each refused answer takes three rows: the line, an empty row and the message. The prompts
    // thus stand on rows 10, 13 and 16, and the last line break leads to row 17.
    EXPECT_EQ(Block(rig.console.screen(), 10, 17),
              "? n,x\n\nRedo from start\n? \"n\" y\n\nRedo from start\n? n\n");
    EXPECT_EQ(rig.console.screen().cursorRow, 17);
    EXPECT_EQ(rig.console.screen().cursorColumn, 1);
}

TEST(ReadLine, CtrlCWritesBreakAtTheEndOfTheLineAndEndsTheProgram) {
    FrontendRig rig;
    rig.console.MoveCursor(10, 1);
    // Left puts the cursor on the "b", so a break written at the cursor would overwrite it. It has
    // to go after the line's last character instead.
    rig.typeKeys({"a", "b", kLeft, kCtrlC});

    EXPECT_EQ(ReadLine(rig.console), std::nullopt);
    EXPECT_EQ(Block(rig.console.screen(), 10, 11), "? ab*Break*\n");
    // Ctrl+C does more than return nullopt: the console counts as ended and the terminal has been
    // finished as well.
    EXPECT_TRUE(rig.console.ended());
    EXPECT_TRUE(rig.terminal.finished);
    EXPECT_EQ(rig.console.screen().cursorRow, 10);
    // The prompt, "ab" and "*Break*" take 2 + 2 + 7 = 11 columns, and no line break follows, so
    // the cursor stays on row 10 in column 12.
    EXPECT_EQ(rig.console.screen().cursorColumn, 12);
}

TEST(ReadLine, WritesInTheCurrentColours) {
    FrontendRig rig;
    rig.console.MoveCursor(10, 1);
    rig.console.SetColour(5, 0);
    rig.typeKeys({"a", "b", kBackspace, kEnter});
    ReadLine(rig.console);
    // Columns 1 to 4 are the prompt's two cells, the "a" and the cell where "b" was erased, so the
    // blank left by Backspace must carry the current colours too.
    for (int column = 1; column <= 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(rig.console.screen().at(10, column).fg, 5);
        EXPECT_EQ(rig.console.screen().at(10, column).bg, 0);
    }
}

}  // namespace
}  // namespace sneer
