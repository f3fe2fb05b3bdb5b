// A terminal for headless tests: input comes from a script of bytes at given instants on a
// FakeClock, decoded into keys as a real terminal's are, and a wait with nothing due moves the
// clock straight to its deadline, so a turn without a key takes no real time. Frames and the
// terminal's replies are kept for inspection.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "terminal/ByteTerminal.h"
#include "terminal/TerminalReply.h"
#include "tests/support/FakeClock.h"

namespace sneer::testing {

class ScriptedTerminal final : public ByteTerminal {
public:
    explicit ScriptedTerminal(FakeClock& clock)
        : ByteTerminal(clock), clock_(clock), lastInput_(clock.now()) {}

    // Bytes that arrive at the current instant.
    void type(std::string bytes) { typeAt(clock_.now(), std::move(bytes)); }
    // Bytes that arrive at the given instant (kept in order of arrival).
    void typeAt(Nanos at, std::string bytes);

    // A hold that begins at the given instant and lasts duration, as the real terminal holds
    // while its screen cannot be seen: the wait that reaches it returns when it ends, and keys
    // typed meanwhile come afterwards.
    void holdAt(Nanos at, Nanos duration) { holds_.push_back({at, duration}); }

    void present(const Screen& screen, bool blinkOn) override;
    void readBytes(Nanos deadline, std::size_t maxBytes, std::string& bytes) override;
    Nanos timeHeld() const override { return timeHeld_; }
    void replied(const TerminalReply& reply) override { replies.push_back(reply); }
    void bell() override { ++bells; }
    void finish(const Screen& screen) override;

    // What the tests look at.
    int frames = 0;
    int bells = 0;
    std::vector<TerminalReply> replies;  // the terminal's replies, taken out of its input
    bool finished = false;
    int finishes = 0;         // how often finish was called (once, by EndProgram)
    bool lastBlinkOn = true;  // the blink phase of the last frame
    Screen lastFrame;
    // The waits for input, as (start, deadline) pairs: a frame must precede each.
    struct Wait {
        Nanos start;
        Nanos deadline;
        int framesBefore;
        std::size_t maxBytes = 0;  // room offered for input bytes
    };
    std::vector<Wait> waits;
    // Once the script has run out, a wait that would move the clock this far past the last
    // input also ends the program as end of input does: a wait whose deadline keeps coming back
    // (the blink of a blinking cell) would otherwise run the fake clock on for ever.
    Nanos idleLimit = std::chrono::hours(1);
    // When the script has run out, a wait without a deadline ends the program as end of input does.
    bool pendingInput() const { return !script_.empty(); }

private:
    struct Chunk {
        Nanos at;
        std::string bytes;
    };
    struct Hold {
        Nanos at;
        Nanos duration;
    };
    FakeClock& clock_;
    std::deque<Chunk> script_;
    std::deque<Hold> holds_;
    Nanos timeHeld_{};
    Nanos lastInput_{};  // when the last scripted bytes were read
};

}  // namespace sneer::testing
