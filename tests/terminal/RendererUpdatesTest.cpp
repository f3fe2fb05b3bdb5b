// Frames after the first: only what changed is sent, an unchanged screen sends nothing, and a
// forgotten terminal (invalidate, a new width or size) is repainted in full without clearing it;
// and the exact bytes of whole frames and of the frames after them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

// What a user sees of one terminal cell; the foreground of a blank cannot be seen.
std::string Look(const VtermScreen& terminal, int row, int column) {
    const VtermCell cell = terminal.cell(row, column);
    std::string look = cell.text + " bg " + std::to_string(terminal.pcBackground(row, column));
    if (cell.text != " ") look += " fg " + std::to_string(terminal.pcForeground(row, column));
    if (cell.reverse) look += " reverse";
    return look;
}

// Every terminal cell of a and b looks the same; reports the first few that do not.
void ExpectSameLook(const VtermScreen& a, const VtermScreen& b) {
    int differences = 0;
    for (int row = 1; row <= a.rows(); ++row) {
        for (int column = 1; column <= a.columns(); ++column) {
            if (Look(a, row, column) == Look(b, row, column)) continue;
            if (++differences <= 5)
                ADD_FAILURE() << "row " << row << " column " << column << ": "
                              << Look(a, row, column) << " instead of " << Look(b, row, column);
        }
    }
    if (differences > 0) ADD_FAILURE() << "seen:\n" << a.picture() << "expected:\n" << b.picture();
}

TEST(RendererUpdates, UnchangedScreenSendsNothing) {
    RendererRig rig;
    Screen screen = BlankScreen();
    Put(screen, 12, 13, "x x", 14, 0);
    EXPECT_NE(rig.show(screen), "");
    EXPECT_EQ(rig.show(screen), "");
    EXPECT_EQ(rig.show(screen), "");
}

// The turn loop writes the same cells again every turn: only the one that changed is sent.
TEST(RendererUpdates, OneChangedCellSendsAShortString) {
    for (const int columns : {80, 40}) {
        SCOPED_TRACE(columns);
        RendererRig rig;
        Screen screen = BlankScreen(columns);
        for (int row = 6; row <= 20; ++row) Put(screen, row, 7, std::string(15, '\xb2'), 1, 0);
        rig.show(screen);
        screen.at(13, 14) = Cell{'_', 14, 0, false};
        const std::string bytes = rig.show(screen);
        EXPECT_LE(bytes.size(), 24u) << "sent: " << bytes.size() << " bytes";
        EXPECT_EQ(rig.terminal.text(13, columns == 40 ? 27 : 14), "_");
        EXPECT_EQ(rig.terminal.pcForeground(13, columns == 40 ? 27 : 14), 14);
    }
}

// A cell beyond all the screen held so far, such as a message on a new row, moves no other
// cell: only it is sent, on a terminal that shows the whole screen and on one a row short,
// whose window holds still.
TEST(RendererUpdates, ACellBeyondTheContentSendsAShortString) {
    for (const int rows : {25, 24}) {
        SCOPED_TRACE(rows);
        RendererRig rig(Caps(16), rows, 80);
        Screen screen = BlankScreen();
        for (int row = 6; row <= 20; ++row) Put(screen, row, 7, std::string(15, '\xb2'), 1, 0);
        rig.show(screen);
        screen.at(22, 70) = Cell{'_', 14, 0, false};
        const std::string bytes = rig.show(screen);
        EXPECT_LE(bytes.size(), 24u) << "sent: " << bytes.size() << " bytes";
        EXPECT_EQ(rig.terminal.text(22 - (25 - rows), 70), "_");
    }
}

TEST(RendererUpdates, NeverClearsTheWholeScreen) {
    RendererRig rig;
    Screen screen = BlankScreen();
    Put(screen, 1, 1, "title", 12, 0);
    std::string sent = rig.show(screen);
    rig.renderer.invalidate();
    sent += rig.show(screen);
    Screen forty = BlankScreen(40);
    sent += rig.show(forty);
    EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
}

// A terminal that showed something else (a shell, a resize, a resumed job) is overwritten cell by
// cell once the renderer is told to forget it.
TEST(RendererUpdates, InvalidateRepaintsEveryCell) {
    for (const int columns : {80, 40}) {
        SCOPED_TRACE(columns);
        RendererRig rig;
        Screen screen = BlankScreen(columns);
        Put(screen, 12, 3, "board", 15, 3);
        rig.show(screen);
        rig.terminal.feed(
            "\x1b[0;31;44m\x1b[1;1Hstale\x1b[12;1Hjunk junk junk\x1b[25;70Hstale text");
        EXPECT_EQ(rig.renderer.frame(screen, true, 25, 80), "")
            << "the renderer cannot know by itself";
        rig.renderer.invalidate();
        EXPECT_NE(rig.show(screen), "");
        VtermScreen expected;
        Renderer fresh(Caps(16));
        expected.feed(fresh.frame(screen, true, 25, 80));
        ExpectSameLook(rig.terminal, expected);
    }
}

TEST(RendererUpdates, NewWidthRepaintsInFull) {
    RendererRig rig;
    Screen wide = BlankScreen(80);
    Put(wide, 3, 1, std::string(80, 'w'), 12, 0);
    rig.show(wide);
    Screen narrow = BlankScreen(40);
    Put(narrow, 3, 2, "n", 15, 3);
    rig.show(narrow);
    EXPECT_EQ(rig.terminal.block(3, 3), "  n");
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(rig.terminal.pcBackground(3, column), column == 3 || column == 4 ? 3 : 0)
            << column;
    rig.show(wide);
    EXPECT_EQ(rig.terminal.block(3, 3), std::string(80, 'w'));
}

// A long run of edits, drawn frame by frame into one terminal, must look exactly like the last
// screen drawn in one go: any slip in the tracked colours or cursor shows as a wrong cell.
struct EditRun {
    int colours;
    bool utf8;
    int columns;
};

class RendererEditRun : public ::testing::TestWithParam<EditRun> {};

TEST_P(RendererEditRun, FrameByFrameLooksLikeOneFullFrame) {
    const EditRun run = GetParam();
    RendererRig rig(Caps(run.colours, run.utf8));
    Screen screen = BlankScreen(run.columns);
    constexpr std::uint8_t kGlyphs[] = {' ', 'x', '_', '\\', '$', 1,  178,
                                        219, 196, 221, 222,  0,   255};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int frame = 0; frame < 60; ++frame) {
        const int edits = 1 + static_cast<int>(next(40));
        for (int i = 0; i < edits; ++i) {
            const int row = 1 + static_cast<int>(next(25));
            const int column = 1 + static_cast<int>(next(static_cast<std::uint32_t>(run.columns)));
            screen.at(row, column) =
                Cell{kGlyphs[next(sizeof kGlyphs)], static_cast<std::uint8_t>(next(16)),
                     static_cast<std::uint8_t>(next(8)), next(5) == 0};
        }
        const bool blinkOn = frame % 3 != 0;
        rig.show(screen, blinkOn);
        if (frame % 10 == 9) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame);
            VtermScreen expected;
            Renderer fresh(Caps(run.colours, run.utf8));
            expected.feed(fresh.frame(screen, blinkOn, 25, 80));
            ExpectSameLook(rig.terminal, expected);
            EXPECT_EQ(rig.terminal.scrolledRows(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererEditRun,
                         ::testing::Values(EditRun{16, true, 80}, EditRun{8, true, 80},
                                           EditRun{16, true, 40}, EditRun{8, false, 40},
                                           EditRun{256, false, 80}),
                         [](const ::testing::TestParamInfo<EditRun>& info) {
                             const EditRun& run = info.param;
                             return std::to_string(run.colours) + "colours_" +
                                    (run.utf8 ? "utf8_" : "ascii_") + std::to_string(run.columns) +
                                    "columns";
                         });

// The exact bytes of whole frames and of the frame after one: both widths, UTF-8 and single-byte
// sets, eight and sixteen colours, a terminal whose last column wraps, a larger one and a window.
// The tests above check what a terminal shows; this one pins the bytes, so that a faster way of
// drawing a whole frame cannot send one byte other than the plain way did. Each frame is held
// as its length and a 64-bit FNV-1a fingerprint; a mismatch prints the frame, escaped, to
// compare with the one before the change.
std::uint64_t Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Escaped(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        }
    }
    return text;
}

// Every byte once, so every glyph of the set is drawn, then long runs of one cell (blank rows,
// a line of text in one colour), colours that change from cell to cell, blinking cells, and
// something in the bottom-right cell.
Screen MixedScreen(int columns) {
    Screen screen = BlankScreen(columns);
    for (int byte = 0; byte < 256; ++byte) {
        Cell& cell = screen.at(1 + byte / columns, 1 + byte % columns);
        cell = Cell{static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(byte % 16),
                    static_cast<std::uint8_t>(byte / 16 % 8), false};
    }
    Put(screen, 10, 3, "Press <ENTER> to play.", 14);
    Put(screen, 11, 1, std::string(static_cast<std::size_t>(columns), '\xb2'), 6, 4);
    Put(screen, 12, 2, "\xc9\xcd\xcd\xcd\xbb \xda\xc4\xc4\xbf \xdd\xde\xde\xdb", 15, 1);
    Put(screen, 14, 5, "blink", 12, 2, true);
    Put(screen, 15, 3, "\x01\x01\x01", 14);
    for (int column = 1; column <= columns; ++column)
        screen.at(16, column) = Cell{static_cast<std::uint8_t>('a' + column % 3),
                                     static_cast<std::uint8_t>(column % 16), 0, false};
    Put(screen, 20, 7, "Score: 0", 11);
    Put(screen, 25, columns - 3, "end#", 13, 5);
    screen.cursorRow = 20;
    screen.cursorColumn = 15;
    screen.cursorShape = CursorShape::Underline;
    return screen;
}

// The edits of a turn: a few cells, a run of them, the bottom-right cell blanked, and the blink
// in its off phase.
void Edit(Screen& screen) {
    Put(screen, 20, 14, "120", 11);
    Put(screen, 5, 2, "xxxxxxxx", 10, 3);
    screen.at(25, screen.columns) = Cell{' ', 7, 3, false};
    screen.cursorColumn = 17;
}

enum class Set { Utf8, Ascii, Latin1 };

struct BytesCase {
    const char* name;
    int colours;
    Set set;
    bool lastColumnWraps;
    bool cursorShapes;  // false: the cursor is drawn as cells
    int screenColumns;
    int rows;
    int columns;
    bool lastRowBlank;  // so that a window of 24 rows holds all there is
    // The first frame and the one after Edit.
    std::size_t firstSize;
    std::uint64_t first;
    std::size_t nextSize;
    std::uint64_t next;
};

constexpr BytesCase kCases[] = {
    {"utf8_80", 16, Set::Utf8, false, true, 80, 25, 80, false, 6254, 0x371f334dec3c1b49ull, 109,
     0x559db59b8202e051ull},
    {"utf8_40", 16, Set::Utf8, false, true, 40, 25, 80, false, 6434, 0xd7eba3fc011f4f08ull, 126,
     0xccd10146da466c98ull},
    {"latin1_40_eight_colours", 8, Set::Latin1, false, true, 40, 25, 80, false, 3884,
     0x9ce484c74cdd0462ull, 130, 0xc0452dcffe203d4bull},
    {"ascii_80_last_column_wraps", 8, Set::Ascii, true, true, 80, 25, 80, false, 4104,
     0xf611a6f7819a7d5aull, 115, 0x9cc7c808b3de58c3ull},
    {"utf8_40_last_column_wraps_drawn_cursor", 16, Set::Utf8, true, false, 40, 25, 80, false, 6420,
     0x3f45d40cd443d0bbull, 113, 0xf554ee1546751f1eull},
    {"utf8_40_window_of_24_rows", 256, Set::Utf8, false, true, 40, 24, 80, true, 6336,
     0xae9a66720a9eb8dbull, 100, 0x017308bd890ecdb3ull},
    {"latin1_80_larger_terminal", 16, Set::Latin1, false, false, 80, 30, 100, false, 4259,
     0x953e82e9b011fcc7ull, 93, 0x53161bc41edff2e6ull},
    {"ascii_40_half_a_cell_at_the_right", 16, Set::Ascii, false, true, 40, 25, 79, false, 3701,
     0x87820581eb940681ull, 74, 0x6b455390c6c6136full},
};

TEST(RendererBytes, WholeFramesAndTheFramesAfterThemAreByteForByteAsBefore) {
    for (const BytesCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TerminalCaps caps = Caps(c.colours, c.set == Set::Utf8, c.cursorShapes);
        if (c.set == Set::Latin1) caps.charset = Latin1Charset();
        caps.lastColumnWraps = c.lastColumnWraps;
        Renderer renderer(caps);
        Screen screen = MixedScreen(c.screenColumns);
        if (c.lastRowBlank)
            Put(screen, 25, 1, std::string(static_cast<std::size_t>(c.screenColumns), ' '));
        const std::string first = renderer.frame(screen, true, c.rows, c.columns);
        Edit(screen);
        const std::string next = renderer.frame(screen, false, c.rows, c.columns);
        EXPECT_EQ(first.size(), c.firstSize) << Escaped(first);
        EXPECT_EQ(Fingerprint(first), c.first) << Escaped(first);
        EXPECT_EQ(next.size(), c.nextSize) << Escaped(next);
        EXPECT_EQ(Fingerprint(next), c.next) << Escaped(next);
    }
}

}  // namespace
}  // namespace sneer::testing
