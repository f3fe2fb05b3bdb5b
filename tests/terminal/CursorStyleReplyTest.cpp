// The cursor style read out of a DECRQSS answer: only an answer that names one of DECSCUSR's
// styles counts.
#include <gtest/gtest.h>

#include "terminal/CursorStyleReply.h"

namespace sneer::testing {
namespace {

TEST(CursorStyleReply, OnlyAnAnswerNamingAStyleCounts) {
    struct Case {
        std::string_view body;
        std::string_view style;
    };
    const Case cases[] = {
        {"1$r2 q", "2"}, {"1$r0 q", "0"}, {"0$r1 q", "1"},  // either validity flag
        {"1$r6 q", "6"}, {"1$r7 q", ""},  {"1$r", ""},     {"0$r", ""},    {"1$r2 m", ""},
        {"1$r22 q", ""}, {"1$r2q", ""},   {"2$r2 q", ""},  {"1$x2 q", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CursorStyleOf(c.body), c.style) << c.body;
}

}  // namespace
}  // namespace sneer::testing
