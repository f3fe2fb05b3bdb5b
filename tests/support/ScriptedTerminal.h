// A terminal for headless tests: input comes from a script of bytes at given instants on a
// FakeClock, and a wait with nothing due moves the clock straight to its deadline, so a turn
// without a key takes no real time. Frames are kept for inspection.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/Terminal.h"
#include "tests/support/FakeClock.h"

namespace sneer::testing {

class ScriptedTerminal final : public Terminal {
public:
    explicit ScriptedTerminal(FakeClock& clock) : clock_(clock) {}

    // Bytes that arrive at the current instant.
    void type(std::string bytes) { typeAt(clock_.now(), std::move(bytes)); }
    // Bytes that arrive at the given instant (kept in order of arrival).
    void typeAt(Nanos at, std::string bytes);

    void present(const Screen& screen, bool blinkOn) override;
    void readInput(Nanos deadline, std::size_t maxBytes, std::string& bytes) override;
    void bell() override { ++bells; }
    void finish(const Screen& screen) override;

    // What the tests look at.
    int frames = 0;
    int bells = 0;
    bool finished = false;
    Screen lastFrame;
    // The waits the console made, as (start, deadline) pairs: a frame must precede each.
    struct Wait {
        Nanos start;
        Nanos deadline;
        int framesBefore;
    };
    std::vector<Wait> waits;
    // When the script has run out, a wait without a deadline ends the program as end of input does.
    bool pendingInput() const { return !script_.empty(); }

private:
    struct Chunk {
        Nanos at;
        std::string bytes;
    };
    FakeClock& clock_;
    std::deque<Chunk> script_;
};

}  // namespace sneer::testing
