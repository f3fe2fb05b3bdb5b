// The number text: the sign position, digits in full up to 7 of them, and the exponent form
// with its rounding carry from 8 digits on.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/NumberText.h"
#include "tests/support/ConsoleRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer::testing {
namespace {

struct NumberCase {
    long long value;
    const char* text;
};

const NumberCase kNumberCases[] = {
    {0, " 0"},
    {120, " 120"},
    {1000, " 1000"},
    {-5, "-5"},
    {9999999, " 9999999"},
    {-9999999, "-9999999"},
    {10000000, " 1E+07"},
    {12345678, " 1.234568E+07"},
    {-12345678, "-1.234568E+07"},
    {10000005, " 1.000001E+07"},
    {10000004, " 1E+07"},
    {99999994, " 9.999999E+07"},
    {99999995, " 1E+08"},  // the carry runs through all seven digits
    {123456789, " 1.234568E+08"},
    {123456749, " 1.234567E+08"},  // only the eighth digit decides
    {1000000000000000000LL, " 1E+18"},
    {LLONG_MAX, " 9.223372E+18"},
    {LLONG_MIN, "-9.223372E+18"},
};

TEST(NumberText, Table) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberText(c.value), c.text);
    }
}

// PrintNumber adds one space and writes the whole as one text.
TEST(NumberText, PrintNumberWritesTheTextAndOneSpace) {
    const NumberCase cases[] = {
        {0, " 0 "}, {99999995, " 1E+08 "}, {-5, "-5 "}, {12345678, " 1.234568E+07 "}};
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        ConsoleRig rig;
        rig.console.MoveCursor(3, 10);
        rig.console.PrintText("[");
        rig.console.PrintNumber(c.value);
        rig.console.PrintText("]");
        EXPECT_EQ(Block(rig.console.screen(), 3, 3), std::string(9, ' ') + "[" + c.text + "]");
    }
}

TEST(NumberText, PrintNumberLineEndsWithALineBreak) {
    ConsoleRig rig;
    rig.console.MoveCursor(3, 10);
    rig.console.SetColour(7, 2);  // a green background shows which cells were written
    rig.console.PrintNumberLine(1000);
    rig.console.PrintText("x");
    const Screen& screen = rig.console.screen();
    EXPECT_EQ(Block(screen, 3, 4), std::string(9, ' ') + " 1000\nx");
    EXPECT_EQ(screen.at(3, 15), (Cell{' ', 7, 2, false})) << "the trailing space is written";
    EXPECT_EQ(screen.at(3, 16).bg, 0);
    EXPECT_EQ(screen.cursorRow, 4);
    EXPECT_EQ(screen.cursorColumn, 2);
}

}  // namespace
}  // namespace sneer::testing
