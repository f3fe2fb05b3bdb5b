// The key queue: PollKey takes one key per call, oldest first, without waiting; keys typed ahead
// wait in the queue, and keys that arrive while it holds 15 are read and dropped whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/KeyDecoder.h"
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

// Replies to the game's queries go back to the terminal and are no keys.
TEST(KeyQueue, RepliesGoBackToTheTerminalAndTakeNoPlaceInTheQueue) {
    ConsoleRig rig;
    rig.terminal.type("a\x1bP1$r2 q\x1b\\\x1b[?64;1c\x1b]12;rgb:0/0/0\x07"
                      "b");
    EXPECT_EQ(rig.console.PollKey(), "a");
    EXPECT_EQ(rig.console.PollKey(), "b");
    EXPECT_EQ(rig.console.PollKey(), "");
    ASSERT_EQ(rig.terminal.replies.size(), 3u);
    EXPECT_EQ(rig.terminal.replies[0].body, "1$r2 q");
    EXPECT_EQ(rig.terminal.replies[1].kind, ReplyKind::DeviceAttributes);
    EXPECT_EQ(rig.terminal.replies[2].kind, ReplyKind::OperatingSystem);
}

// A reply takes no place in the queue and is not dropped with the keys while it is full: after
// 14 keys a reply, the 15th key, another reply into the full queue, and a key that is dropped.
TEST(KeyQueue, RepliesArriveWhateverTheQueueHoldsAndAreNotCountedAsKeys) {
    ConsoleRig rig;
    rig.terminal.type(std::string(kKeyQueueSize - 1, 'k'));
    rig.console.Idle(milliseconds(1));
    rig.terminal.type("\x1b[?64;1c"
                      "z"
                      "\x1bP1$r2 q\x1b\\"
                      "w");
    rig.console.Idle(milliseconds(100));
    ASSERT_EQ(rig.terminal.replies.size(), 2u);
    EXPECT_EQ(rig.terminal.replies[0].kind, ReplyKind::DeviceAttributes);
    EXPECT_EQ(rig.terminal.replies[1].body, "1$r2 q");
    std::string keys;
    for (std::string key; !(key = rig.console.PollKey()).empty();) keys += key;
    EXPECT_EQ(keys, std::string(kKeyQueueSize - 1, 'k') + "z");
}

// A burst of 100 keys typed at once while nobody polls leaves the first 15, oldest first: single
// bytes, and escape sequences whose bytes the decoder holds until they are complete. The rest is
// read and dropped, not left with the terminal to steer later turns.
TEST(KeyQueue, ABurstLeavesTheFirstKeysAndDropsTheRest) {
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
        std::string bytes;
        for (std::size_t i = 0; i < 100; ++i) bytes += c.bytes(i);
        rig.terminal.type(bytes);
        rig.console.Idle(milliseconds(100));
        EXPECT_FALSE(rig.terminal.pendingInput())
            << "input was left unread while the queue was full";
        for (const ScriptedTerminal::Wait& wait : rig.terminal.waits) EXPECT_GT(wait.maxBytes, 0U);
        for (std::size_t i = 0; i < kKeyQueueSize; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(rig.console.PollKey(), c.key(i));
        }
        EXPECT_EQ(rig.console.PollKey(), "");
    }
}

// A key is kept or dropped once it is decoded, so a sequence whose bytes straddle the moment the
// queue fills or gains room is never cut into other keys (a lone Esc, "[", "A").
TEST(KeyQueue, AKeyIsKeptOrDroppedWhole) {
    const std::string up("\0H", 2);
    const std::string ctrlUp("\0\x8d", 2);
    struct Case {
        const char* name;
        std::size_t queued;   // "k" keys in the queue before the sequence's first bytes arrive
        std::string first;    // those bytes
        bool takeOneBetween;  // a key is taken before the rest arrives
        std::string rest;
        std::vector<std::string> after;  // the keys queued after the "k" keys left, in the end
    };
    const Case cases[] = {
        {"whole, into a full queue", kKeyQueueSize, "\x1b[A", false, "", {}},
        {"a lone Esc into a full queue", kKeyQueueSize, "\x1b", false, "", {}},
        {"begun in a full queue, completed after a key is taken",
         kKeyQueueSize,
         "\x1b[",
         true,
         "A",
         {up}},
        {"begun with one place left, completed then",
         kKeyQueueSize - 1,
         "\x1b[1;5",
         false,
         "A",
         {ctrlUp}},
        {"begun with one place left, after a key that takes it",
         kKeyQueueSize - 1,
         "j\x1b[",
         false,
         "A",
         {"j"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        rig.terminal.type(std::string(c.queued, 'k'));
        rig.console.Idle(milliseconds(1));
        rig.terminal.type(c.first);
        rig.console.Idle(milliseconds(1));
        std::vector<std::string> expected(c.queued, "k");
        if (c.takeOneBetween) {
            ASSERT_EQ(rig.console.PollKey(), "k");
            expected.pop_back();
        }
        rig.terminal.type(c.rest);
        rig.console.Idle(milliseconds(100));  // long past the Esc timeout: nothing is pending
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        std::vector<std::string> keys;
        for (std::string key; !(key = rig.console.PollKey()).empty();) keys.push_back(key);
        EXPECT_EQ(keys, expected);
    }
}

// A full queue answers at once, and a key typed while it is full is gone.
TEST(KeyQueue, WaitAnyKeyOnAFullQueueReturnsTheOldestAtOnce) {
    ConsoleRig rig;
    rig.terminal.type(std::string(kKeyQueueSize + 5, 'k'));
    rig.console.Idle(milliseconds(1));
    rig.terminal.type("z");
    rig.console.Idle(milliseconds(1));
    const Nanos before = rig.elapsed();
    for (std::size_t i = 0; i < kKeyQueueSize; ++i) ASSERT_EQ(rig.console.WaitAnyKey(), "k") << i;
    EXPECT_EQ(rig.elapsed(), before) << "a wait on a full queue slept";
    rig.terminal.typeAt(rig.clock.now() + milliseconds(7), "y");
    EXPECT_EQ(rig.console.WaitAnyKey(), "y");
    EXPECT_EQ(rig.elapsed(), before + milliseconds(7));
}

// Keys typed while the terminal holds the game come after it, and they share the 15 places with
// the keys queued before it.
TEST(KeyQueue, KeysTypedDuringAHoldShareTheQueue) {
    ConsoleRig rig;
    rig.terminal.type("0123456789");
    rig.terminal.holdAt(rig.start + milliseconds(1), std::chrono::seconds(1));
    rig.terminal.typeAt(rig.start + milliseconds(2), "abcdefghij");
    rig.console.Idle(milliseconds(10));
    std::string keys;
    for (std::string key; !(key = rig.console.PollKey()).empty();) keys += key;
    EXPECT_EQ(keys, "0123456789abcde");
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
