// Whole runs through the step loop, from start-up to the end of the program: quitting, Ctrl+C in
// the colour question, and games begun from the title screen, in and out of the hidden mode.
#include <gtest/gtest.h>

#include <string>

#include "frontend/StepLoop.h"
#include "tests/support/FrontendRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using namespace testing::keys;
using testing::Block;
using testing::FrontendRig;
using testing::Row;

int DollarsIn(const GameState& state, int level) {
    int dollars = 0;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) dollars += state.levelGrid[level][x][y] == CellCode::Dollar;
    return dollars;
}

TEST(StepLoop, QOnTheTitleScreenQuitsOnACleanScreen) {
    FrontendRig rig;
    rig.typeKeys({"q"});
    RunGame(rig.game, rig.clock);
    EXPECT_TRUE(rig.console.ended());
    EXPECT_TRUE(rig.terminal.finished);
    EXPECT_EQ(Block(rig.terminal.lastFrame, 1, 25), std::string(24, '\n'));
    EXPECT_EQ(rig.terminal.lastFrame.at(25, 80), (Cell{' ', 7, 0, false}));
}

TEST(StepLoop, CtrlCInTheQuestionEndsTheLoopWithoutQuitting) {
    FrontendRig rig;
    rig.typeKeys({"c", "a", "b", kLeft, kCtrlC, "q"});
    RunGame(rig.game, rig.clock);
    EXPECT_TRUE(rig.console.ended());
    EXPECT_TRUE(rig.terminal.finished);
    // The screen was not cleared, so QuitProgram did not run; the "q" typed after is never read.
    EXPECT_EQ(Row(rig.terminal.lastFrame, 24).substr(0, 12), "? ab*Break* ");
    EXPECT_TRUE(rig.terminal.pendingInput());
}

TEST(StepLoop, EnterPlaysAGameAndQInPlayReturnsToTheTitle) {
    FrontendRig rig;
    rig.typeKeys({kEnter, "6", "q", "q"});
    RunGame(rig.game, rig.clock);
    EXPECT_TRUE(rig.terminal.finished);
    EXPECT_EQ(rig.state.levelCount, 1);
    EXPECT_EQ(rig.state.lives, 3);
    EXPECT_EQ(rig.state.score, 10);
    // The title screen before the last "q" shows the abandoned game's score.
    const Screen& title = rig.watcher.seenAtInput.back();
    EXPECT_EQ(title.columns, 80);
    EXPECT_EQ(Row(title, 17).substr(19, 12), "Score:  10  ");
}

TEST(StepLoop, CompleteCodeThenEnterStartsTheChosenLevelInHiddenMode) {
    FrontendRig rig;
    rig.typeKeys({"g", "o", "l", "d", "b", "u", "g", "0", "x", kEnter, "3", kEnter, "q", "q"});
    RunGame(rig.game, rig.clock);
    EXPECT_TRUE(rig.terminal.finished);
    EXPECT_EQ(rig.state.levelCount, 3);
    EXPECT_EQ(rig.state.level, 3);
    EXPECT_EQ(rig.state.activeEnemies, 0);
    EXPECT_EQ(DollarsIn(rig.state, 3), 0);
    // The frame in view when "q" came in play: coordinates on the score line, no level markers.
    const std::vector<Screen>& seen = rig.watcher.seenAtInput;
    ASSERT_GE(seen.size(), 2u);
    const Screen& play = seen[seen.size() - 2];
    EXPECT_EQ(Row(play, 24).substr(0, 15), " 2  2 Score: 0 ");
    EXPECT_EQ(Block(play, 22, 22), "");
    // Back on the title screen the mode is off; what it set stays for the next game.
    EXPECT_EQ(rig.state.hiddenMode, 0);
    EXPECT_EQ(rig.state.enemiesPerLevel, 0);
    EXPECT_EQ(rig.state.startLevel, 3);
}

TEST(StepLoop, AfterHiddenModeTheNextGameHasDollarsButStillNoEnemies) {
    FrontendRig rig;
    rig.typeKeys({"g", "o", "l", "d", "b", "u", "g", "9", kEnter, "q", kEnter, "q", "q"});
    RunGame(rig.game, rig.clock);
    EXPECT_EQ(rig.state.levelCount, 9);
    EXPECT_EQ(rig.state.activeEnemies, 0);
    // The level's 29 dollars, less the one under the player's mark on (2, 2).
    EXPECT_EQ(DollarsIn(rig.state, 9), 28);
    const std::vector<Screen>& seen = rig.watcher.seenAtInput;
    const Screen& play = seen[seen.size() - 2];
    EXPECT_EQ(Row(play, 24).substr(0, 9), "Score: 0 ");
    EXPECT_EQ(Row(play, 22).substr(0, 18), "$ $ $ $ $ $ $ $ $ ");
}

}  // namespace
}  // namespace sneer
