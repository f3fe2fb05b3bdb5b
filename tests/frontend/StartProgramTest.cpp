// Program start-up: start-up values over whatever the record held, the seed from the time of day,
// the code word and the tile table.
#include <gtest/gtest.h>

#include "frontend/HiddenCode.h"
#include "frontend/StartProgram.h"
#include "tests/support/FrontendRig.h"

namespace sneer {
namespace {

using testing::FrontendRig;

// The score, start level, enemies per level, monitor type, hidden mode, level and move count begin
// with values unlike the expected ones, so a start-up that skipped one of these fields would fail
// here.
TEST(StartProgram, SetsTheStartUpValuesSeedsAndBuildsTheCodeWord) {
    FrontendRig rig;
    rig.state.score = 470;
    rig.state.startLevel = 6;
    rig.state.enemiesPerLevel = 0;
    rig.state.colourMonitor = 0;
    rig.state.hiddenMode = 1;
    rig.state.level = 4;
    rig.state.moveCount = 33;
    // The time is given in hundredths of a second: a day has 24 * 60 * 60 * 100 = 8640000 of them,
    // so this is the last one before midnight. The seed must be that number unchanged.
    rig.clock.setTimeOfDay(8639999);  // 23:59:59.99

    EXPECT_EQ(StartProgram(rig.game, rig.clock), Step::TitleScreen);

    const GameState& s = rig.state;
    EXPECT_EQ(s.mapWidth, 10);
    EXPECT_EQ(s.mapHeight, 10);
    EXPECT_EQ(s.lastTile, 6);
    EXPECT_EQ(s.viewRadiusX, 2);
    EXPECT_EQ(s.viewRadiusY, 2);
    EXPECT_EQ(s.moveCount, 0);
    EXPECT_EQ(s.enemiesPerLevel, 1);
    EXPECT_EQ(s.turnPolls, 10000);
    EXPECT_EQ(s.enemyPace, 2);
    EXPECT_EQ(s.levelTotal, 10);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.colourMonitor, 1);
    EXPECT_EQ(s.startLevel, 1);
    EXPECT_EQ(s.hiddenMode, 0);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.codeWord, "goldbug");
    EXPECT_EQ(s.tilePictures.size(), 7u);
    // back() on an empty vector is undefined, hence the ASSERT before it.
    ASSERT_FALSE(rig.random.seeds.empty());
    EXPECT_EQ(rig.random.seeds.back(), 8639999u);
}

// The old text is longer than the code word, so appending or overwriting in place would leave a
// wrong size. A 'g' in the word, for example, is stored as 'h'.
TEST(StartProgram, CodeWordIsTheStoredFormOneCodeLower) {
    GameState state;
    state.codeWord = "left over";
    BuildCodeWord(state);
    ASSERT_EQ(state.codeWord.size(), scrambledCodeWord.size());
    for (std::size_t i = 0; i < scrambledCodeWord.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state.codeWord[i] + 1, scrambledCodeWord[i]);
    }
    EXPECT_NE(state.codeWord.front(), 'q')
        << "q on the title screen quits before the code is tested";
}

TEST(StartProgram, KeyValueIsTheDigitOfADigitKeyOnly) {
    struct Case {
        std::string key;
        int value;
    };
    // A two-byte key yields 0 even when its second byte is a digit. That literal is split because
    // "\01" would be one octal escape, and its length is given because a zero byte would end it.
    const Case cases[] = {{"1", 1},
                          {"5", 5},
                          {"9", 9},
                          {"0", 0},
                          {"x", 0},
                          {"\r", 0},
                          {"", 0},
                          {std::string("\0H", 2), 0},
                          {std::string("\0"
                                       "1",
                                       2),
                           0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyValue(c.key), c.value);
    }
}

}  // namespace
}  // namespace sneer
