// The key queue: PollKey takes one key per call, oldest first, without waiting; keys typed ahead
// wait in the queue, and a full queue leaves further bytes with the terminal instead of losing them.
#include <gtest/gtest.h>

#include <string>

#include "console/KeyDecoder.h"
#include "tests/support/ConsoleRig.h"

namespace sneer::testing {
namespace {

using std::chrono::milliseconds;

TEST(KeyQueue, NothingTypedGivesEmptyText) {
    ConsoleRig rig;
    EXPECT_EQ(rig.console.PollKey(), "");
    EXPECT_EQ(rig.elapsed(), Nanos::zero()) << "PollKey waited";
}

TEST(KeyQueue, EnterComesOnceAsCode13) {
    ConsoleRig rig;
    rig.terminal.type("\r");
    EXPECT_EQ(rig.console.PollKey(), "\r");
    EXPECT_EQ(rig.console.PollKey(), "");
}

TEST(KeyQueue, UpArrowGivesCodeZeroAndScanCode72) {
    ConsoleRig rig;
    rig.terminal.type("\x1b[A");
    EXPECT_EQ(rig.console.PollKey(), std::string("\0H", 2));
    EXPECT_EQ(rig.console.PollKey(), "");
}

TEST(KeyQueue, KeysTypedAheadComeOnePerCallInOrder) {
    ConsoleRig rig;
    rig.terminal.type("8q");
    rig.terminal.typeAt(rig.start + milliseconds(5), "c");
    rig.console.Idle(milliseconds(10));
    EXPECT_EQ(rig.console.PollKey(), "8");
    EXPECT_EQ(rig.console.PollKey(), "q");
    EXPECT_EQ(rig.console.PollKey(), "c");
    EXPECT_EQ(rig.console.PollKey(), "");
}

TEST(KeyQueue, PollKeyDoesNotTakeKeysTypedLater) {
    ConsoleRig rig;
    rig.terminal.typeAt(rig.start + milliseconds(1), "1");
    EXPECT_EQ(rig.console.PollKey(), "");
    EXPECT_EQ(rig.elapsed(), Nanos::zero());
}

// Far more keys than the queue holds, typed at once while nobody polls: single bytes, and
// escape sequences whose bytes the decoder holds until they are complete.
TEST(KeyQueue, RepliesGoBackToTheTerminalAndTakeNoPlaceInTheQueue) {
    ConsoleRig rig;
    rig.terminal.type("a\x1bP1$r2 q\x1b\\\x1b[?64;1c\x1b]12;rgb:0/0/0\x07" "b");
    EXPECT_EQ(rig.console.PollKey(), "a");
    EXPECT_EQ(rig.console.PollKey(), "b");
    EXPECT_EQ(rig.console.PollKey(), "");
    ASSERT_EQ(rig.terminal.replies.size(), 3u);
    EXPECT_EQ(rig.terminal.replies[0].body, "1$r2 q");
    EXPECT_EQ(rig.terminal.replies[1].kind, ReplyKind::DeviceAttributes);
    EXPECT_EQ(rig.terminal.replies[2].kind, ReplyKind::OperatingSystem);
}

TEST(KeyQueue, FullQueueLosesNoKeys) {
    struct {
        const char* name;
        std::string (*bytes)(std::size_t i);
        std::string (*key)(std::size_t i);
    } const cases[] = {
        {"digits", [](std::size_t i) { return std::string(1, static_cast<char>('0' + i % 10)); },
         [](std::size_t i) { return std::string(1, static_cast<char>('0' + i % 10)); }},
        {"arrows and letters",
         [](std::size_t i) { return i % 2 == 0 ? std::string("\x1b[A") : std::string("x"); },
         [](std::size_t i) { return i % 2 == 0 ? std::string("\0H", 2) : std::string("x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        const std::size_t typed = kKeyQueueSize + 100;
        std::string bytes;
        for (std::size_t i = 0; i < typed; ++i) bytes += c.bytes(i);
        rig.terminal.type(bytes);
        rig.console.Idle(milliseconds(100));
        // While the queue was full the waits took no bytes, and none offered more room than was free.
        bool waitedFull = false;
        for (const ScriptedTerminal::Wait& wait : rig.terminal.waits) {
            EXPECT_LE(wait.maxBytes, kKeyQueueSize);
            if (wait.maxBytes == 0) waitedFull = true;
        }
        EXPECT_TRUE(waitedFull);
        for (std::size_t i = 0; i < typed; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(rig.console.PollKey(), c.key(i));
        }
        EXPECT_EQ(rig.console.PollKey(), "");
    }
}

TEST(KeyQueue, WaitAnyKeyOnAFullQueueReturnsTheOldestAtOnce) {
    ConsoleRig rig;
    rig.terminal.type(std::string(kKeyQueueSize + 5, 'k'));
    rig.console.Idle(milliseconds(1));
    rig.terminal.type("z");
    for (std::size_t i = 0; i < kKeyQueueSize + 5; ++i)
        ASSERT_EQ(rig.console.WaitAnyKey(), "k") << i;
    EXPECT_EQ(rig.console.WaitAnyKey(), "z");
}

// A lone Esc is only known once no sequence follows it within the decoder's timeout; the wait
// must wake for that instead of sleeping on to its own deadline.
TEST(KeyQueue, LoneEscArrivesAfterTheDecoderTimeout) {
    ConsoleRig rig;
    rig.terminal.type("\x1b");
    EXPECT_EQ(rig.console.WaitKeyFor(milliseconds(400)), "\x1b");
    EXPECT_EQ(rig.elapsed(), kEscTimeout);
}

}  // namespace
}  // namespace sneer::testing
