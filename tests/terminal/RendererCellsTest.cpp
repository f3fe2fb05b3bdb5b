// How the renderer shows single cells on a terminal: code page 437 glyphs, the PC colours on
// terminals with 16 and with 8 colours, the doubled cells of a 40-column screen and the software
// blink. Everything is checked in libvterm, as a user would see it.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

struct GlyphCase {
    std::uint8_t byte;
    const char* utf8;    // shown with a UTF-8 locale
    const char* ascii;   // shown with an ASCII one
    const char* latin1;  // shown with an ISO-8859-1 one
};

constexpr GlyphCase kGlyphCases[] = {
    {'A', "A", "A", "A"}, {'$', "$", "$", "$"},
    {1, "☺", "@", "@"},                          // the spare-life mark
    {2, "☻", "@", "@"},   {178, "▓", "#", "#"},  // walls
    {176, "░", "#", "#"}, {219, "█", "#", "#"},
    {196, "─", "-", "-"}, {179, "│", "|", "|"},
    {127, "⌂", "^", "^"}, {128, "Ç", "C", "Ç"},
    {130, "é", "e", "é"}, {225, "ß", "B", "ß"},
    {248, "°", "o", "°"}, {171, "½", "%", "½"},
    {254, "■", "#", "#"}, {0, " ", " ", " "},  // shown as a blank, as the PC shows it
    {255, " ", " ", " "},
};

enum class Locale { Utf8, Ascii, Latin1 };

TEST(RendererGlyphs, EachByteShowsItsGlyphInOneColumn) {
    for (const Locale locale : {Locale::Utf8, Locale::Ascii, Locale::Latin1}) {
        for (const GlyphCase& c : kGlyphCases) {
            SCOPED_TRACE(::testing::Message()
                         << "byte " << int(c.byte) << " locale " << static_cast<int>(locale));
            TerminalCaps caps = Caps(16, locale == Locale::Utf8);
            if (locale == Locale::Latin1) caps.charset = Latin1Charset();
            RendererRig rig(caps);
            rig.latin1Terminal = locale == Locale::Latin1;
            Screen screen = BlankScreen();
            // Each glyph between two letters, so a glyph that took two columns or moved the
            // cursor wrongly would push or overwrite its neighbours.
            screen.at(3, 10) = Cell{'[', 7, 0, false};
            screen.at(3, 11) = Cell{c.byte, 14, 1, false};
            screen.at(3, 12) = Cell{']', 7, 0, false};
            rig.show(screen);
            const char* expected = locale == Locale::Utf8    ? c.utf8
                                   : locale == Locale::Ascii ? c.ascii
                                                             : c.latin1;
            EXPECT_EQ(rig.terminal.text(3, 10), "[");
            EXPECT_EQ(rig.terminal.text(3, 11), expected);
            EXPECT_EQ(rig.terminal.text(3, 12), "]");
            EXPECT_EQ(rig.terminal.pcBackground(3, 11), 1);
        }
    }
}

// A single-byte set moves the cursor one column a byte like ASCII, so a row of its glyphs needs
// no cursor placing between them.
TEST(RendererGlyphs, ALatin1RowIsWrittenInOnePiece) {
    TerminalCaps caps = Caps(16, false);
    caps.charset = Latin1Charset();
    RendererRig rig(caps);
    rig.latin1Terminal = true;
    Screen screen = BlankScreen();
    Put(screen, 5, 1, "caf\x82 \xe1");
    const std::string bytes = rig.show(screen);
    EXPECT_NE(bytes.find("caf\xe9 \xdf"), std::string::npos);
    EXPECT_EQ(rig.terminal.block(5, 5), "café ß");
}

// A row of four glyphs that are ambiguous in width: each is placed on its own column, so the row
// lines up even where a terminal draws them two columns wide.
TEST(RendererGlyphs, CursorIsPlacedAgainAfterEveryNonAsciiGlyph) {
    RendererRig rig;
    Screen screen = BlankScreen();
    Put(screen, 5, 1, "\xb2\xb2\x01\xb2x");
    const std::string bytes = rig.show(screen);
    EXPECT_NE(bytes.find("\x1b[5;2H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[5;3H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[5;4H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[5;5H"), std::string::npos);
    EXPECT_EQ(rig.terminal.block(5, 5), "▓▓☺▓x");
}

// Every foreground 0..15 on every background 0..7, as the PC colour numbers read back from the
// terminal (bit 0 blue, bit 2 red), which fails if the ANSI order is not mapped.
class RendererColours : public ::testing::TestWithParam<int> {};

TEST_P(RendererColours, EveryPcColourShowsAsItself) {
    const int colours = GetParam();
    RendererRig rig(Caps(colours));
    Screen screen = BlankScreen();
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) Put(screen, bg + 1, fg * 2 + 1, "X", fg, bg);
    rig.show(screen);
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            SCOPED_TRACE(::testing::Message() << "fg " << fg << " bg " << bg);
            const VtermCell cell = rig.terminal.cell(bg + 1, fg * 2 + 1);
            EXPECT_EQ(cell.text, "X");
            EXPECT_EQ(rig.terminal.pcForeground(bg + 1, fg * 2 + 1), fg);
            EXPECT_EQ(rig.terminal.pcBackground(bg + 1, fg * 2 + 1), bg);
            if (colours >= 16) {
                EXPECT_FALSE(cell.bold) << "a terminal with 16 colours gets SGR 90..97, not bold";
            } else {
                EXPECT_EQ(cell.bold, fg >= 8) << "an 8-colour terminal shows bright as bold";
                EXPECT_LT(cell.fg, 8) << "an 8-colour terminal has no SGR 90..97";
            }
            EXPECT_FALSE(cell.blink) << "the terminal's own blink is never used";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColourCounts, RendererColours, ::testing::Values(8, 16, 256));

TEST(RendererColours, NamedColoursLandOnTheAnsiColoursOfTheSameName) {
    struct Named {
        int pc;
        int ansi;
    };
    // blue, red, brown (dark yellow), light cyan, yellow
    constexpr Named kNamed[] = {{1, 4}, {4, 1}, {6, 3}, {11, 14}, {14, 11}};
    for (const Named& n : kNamed) {
        SCOPED_TRACE(n.pc);
        RendererRig rig(Caps(16));
        Screen screen = BlankScreen();
        Put(screen, 1, 1, "X", n.pc, n.pc & 7);
        rig.show(screen);
        EXPECT_EQ(rig.terminal.cell(1, 1).fg, n.ansi);
        EXPECT_EQ(rig.terminal.cell(1, 1).bg, n.ansi & 7);
    }
}

// Bright text next to dark text on an 8-colour terminal: the bold must end where the bright text
// does, or the dark text would show bright too.
TEST(RendererColours, BoldEndsWithTheBrightTextOnEightColours) {
    RendererRig rig(Caps(8));
    Screen screen = BlankScreen();
    Put(screen, 2, 1, "ab", 14, 3);
    Put(screen, 2, 3, "cd", 6, 3);
    Put(screen, 2, 5, "  ", 15, 3);
    Put(screen, 2, 7, "ef", 2, 3);
    rig.show(screen);
    const int expected[] = {14, 14, 6, 6, -1, -1, 2, 2};
    for (int column = 1; column <= 8; ++column) {
        SCOPED_TRACE(column);
        if (expected[column - 1] >= 0) {
            EXPECT_EQ(rig.terminal.pcForeground(2, column), expected[column - 1]);
        }
        EXPECT_EQ(rig.terminal.pcBackground(2, column), 3);
    }
}

struct DoubledCase {
    std::uint8_t byte;
    const char* left;
    const char* right;
};

// In 40 columns each cell takes two terminal columns. Shades and blocks fill both, so walls stay
// solid; horizontal box lines run on; half blocks keep their half; text gets a blank right half.
constexpr DoubledCase kDoubledCases[] = {
    {178, "▓", "▓"}, {176, "░", "░"}, {219, "█", "█"}, {220, "▄", "▄"}, {223, "▀", "▀"},
    {221, "█", " "}, {222, " ", "█"}, {196, "─", "─"}, {218, "┌", "─"}, {191, "┐", " "},
    {205, "═", "═"}, {201, "╔", "═"}, {214, "╓", "─"}, {213, "╒", "═"}, {179, "│", " "},
    {'S', "S", " "}, {1, "☺", " "},   {'_', "_", " "},
};

TEST(RendererDoubledCells, FortyColumnCellsFillTwoTerminalColumns) {
    for (const DoubledCase& c : kDoubledCases) {
        SCOPED_TRACE(int(c.byte));
        RendererRig rig;
        Screen screen = BlankScreen(40);
        screen.at(6, 7) = Cell{c.byte, 1, 4, false};
        screen.at(6, 8) = Cell{'|', 7, 0, false};
        rig.show(screen);
        EXPECT_EQ(rig.terminal.text(6, 13), c.left);
        EXPECT_EQ(rig.terminal.text(6, 14), c.right);
        for (int column : {13, 14}) {
            if (rig.terminal.text(6, column) != " ") {
                EXPECT_EQ(rig.terminal.pcForeground(6, column), 1) << column;
            }
            EXPECT_EQ(rig.terminal.pcBackground(6, column), 4) << column;
        }
        EXPECT_EQ(rig.terminal.text(6, 15), "|");
        EXPECT_EQ(rig.terminal.text(6, 12), " ");
    }
}

TEST(RendererDoubledCells, TextStaysReadableAndTheRightEdgeIsColumnEighty) {
    RendererRig rig;
    Screen screen = BlankScreen(40);
    Put(screen, 24, 1, "Score: 120", 15, 3);
    Put(screen, 1, 38, "end");
    rig.show(screen);
    EXPECT_EQ(rig.terminal.block(24, 24), "S c o r e :   1 2 0");
    EXPECT_EQ(rig.terminal.pcBackground(24, 20), 3)
        << "the right half of the last cell takes its background";
    EXPECT_EQ(rig.terminal.pcBackground(24, 21), 0);
    EXPECT_EQ(rig.terminal.text(1, 75), "e");
    EXPECT_EQ(rig.terminal.text(1, 79), "d");
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
}

// Blinking cells blink in software: the off phase shows the cell's background alone.
TEST(RendererBlink, OffPhaseHidesTheGlyphAndKeepsTheBackground) {
    for (const int columns : {80, 40}) {
        SCOPED_TRACE(columns);
        RendererRig rig;
        Screen screen = BlankScreen(columns);
        Put(screen, 9, 2, "\xb2", 0, 7, true);
        Put(screen, 9, 3, "k", 14, 0, false);
        const int wall = columns == 40 ? 3 : 2;
        const int steady = columns == 40 ? 5 : 3;

        rig.show(screen, true);
        EXPECT_EQ(rig.terminal.text(9, wall), "▓");
        EXPECT_EQ(rig.terminal.pcForeground(9, wall), 0);

        const std::string off = rig.show(screen, false);
        EXPECT_EQ(rig.terminal.text(9, wall), " ");
        EXPECT_EQ(rig.terminal.pcBackground(9, wall), 7);
        if (columns == 40) {
            EXPECT_EQ(rig.terminal.text(9, wall + 1), " ");
        }
        EXPECT_EQ(rig.terminal.text(9, steady), "k") << "cells that do not blink stay";
        EXPECT_EQ(off.find("\x1b[5"), std::string::npos);
        EXPECT_FALSE(rig.terminal.cell(9, wall).blink);

        rig.show(screen, true);
        EXPECT_EQ(rig.terminal.text(9, wall), "▓");
    }
}

TEST(RendererBlink, PhaseChangeWithoutBlinkingCellsSendsNothing) {
    RendererRig rig;
    Screen screen = BlankScreen();
    Put(screen, 1, 1, "steady", 14, 1);
    rig.show(screen, true);
    EXPECT_EQ(rig.renderer.frame(screen, false, 25, 80), "");
}

}  // namespace
}  // namespace sneer::testing
