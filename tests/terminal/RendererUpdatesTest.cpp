// Frames after the first: only what changed is sent, an unchanged screen sends nothing, and a
// forgotten terminal (invalidate, a new width or size) is repainted in full without clearing it.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace sneer::testing
