// The scan for a whole reply at the front of the input, which the guardian reads replies with.
#include <gtest/gtest.h>

#include <string>

#include "terminal/ReplyForms.h"

namespace sneer::grammar {
namespace {

// Runs a table of inputs through ScanReply, covering three kinds of whole reply, then unfinished
// strings, key sequences and input that doesn't start with Esc, which must all be reported as not
// whole.
TEST(ReplyScan, FindsWholeRepliesOnlyByTheirForms) {
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
        ReplyKind kind;
        // The text between the introducer and the terminator, so neither "Esc [ ?" nor the final
        // "c" is in it.
        std::string body;
        // Counts every byte of the reply but none after it: 3 + 6 + 1 = 10 in the first case,
        // leaving out the trailing "z".
        std::size_t length;
    };
    const Case cases[] = {
        {"device attributes", "\x1b[?64;1;2cz", true, ReplyKind::DeviceAttributes, "64;1;2", 10},
        {"a cursor style answer",
         "\x1b"
         "P1$r2 q\x1b\\",
         true, ReplyKind::ControlString, "1$r2 q", 10},
        {"a colour answer ended by BEL", "\x1b]12;rgb:0/0/0\x07", true, ReplyKind::OperatingSystem,
         "12;rgb:0/0/0", 15},
        {"device attributes not yet ended", "\x1b[?64;1", false, {}, "", 0},
        {"a string not yet ended", "\x1bP1$r2 q\x1b", false, {}, "", 0},
        {"a string broken by another Esc", "\x1bP1$r\x1b[A", false, {}, "", 0},
        {"a key, not a reply", "\x1b[A", false, {}, "", 0},
        {"a key with parameters", "\x1b[1;5A", false, {}, "", 0},
        {"no Esc first", "a\x1b[?1c", false, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyAtFront reply = ScanReply(c.bytes);
        EXPECT_EQ(reply.whole, c.whole);
        // Rows without a whole reply hold only fillers from here on, so kind, body and length go
        // unchecked.
        if (!c.whole) continue;
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.length, c.length);
    }
}

}  // namespace
}  // namespace sneer::grammar
