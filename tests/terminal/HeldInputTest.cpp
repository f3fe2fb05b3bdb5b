// Where held input cut off at its limit may end: never inside a character or a key sequence.
#include <gtest/gtest.h>

#include <string>

#include "terminal/HeldInput.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalReply.h"

namespace sneer::testing {
namespace {

TEST(HeldInput, TheCutFallsBetweenWholeKeys) {
    const std::string far(kMaxSequenceBytes + 1, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t end;
    };
    const Case cases[] = {
        {"nothing", "", 0},
        {"plain characters", "abc", 3},
        {"a whole arrow may still grow: its Esc is near the end", "ab\x1b[A", 2},
        {"half an arrow", "ab\x1b[", 2},
        {"a lone Esc at the end", "ab\x1b", 2},
        {"an Esc further back than a key can be long", "\x1b[A" + far, 3 + far.size()},
        {"a string's end is whole", "a\x1bP1$r2 q\x1b\\", 11},
        {"the first byte of two", "ab\xc3", 2},
        {"a whole character of two bytes at the end", "ab\xc3\xa9", 2},
        {"two of three bytes", "ab\xe2\x94", 2},
        {"two of four bytes", "ab\xf0\x9f", 2},
        {"three of four bytes", "ab\xf0\x9f\x98", 2},
        {"continuation bytes with no lead in reach", "a\x80\x80\x80\x80", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeKeysEnd(c.bytes), c.end);
    }
}

// The replies come out of held input whole, wherever they fall among the keys; the keys stay.
TEST(HeldInput, RepliesAreTakenOutBeforeTheLimit) {
    using enum ReplyKind;
    std::string bytes = std::string(5000, 'a') + "\x1bP1$r5 q\x1b\\b\x1b[A\x1b[?64;1c\x1bP1$r";
    std::vector<TerminalReply> replies;
    TakeRepliesOut(bytes, replies);
    EXPECT_EQ(bytes, std::string(5000, 'a') + "b\x1b[A\x1bP1$r");
    const std::vector<TerminalReply> expected = {{ControlString, "1$r5 q"},
                                                 {DeviceAttributes, "64;1"}};
    EXPECT_EQ(replies, expected);
}

}  // namespace
}  // namespace sneer::testing
