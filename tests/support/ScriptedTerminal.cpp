// The scripted terminal's waits: the next input chunk or hold that falls due by the deadline,
// taken in the order of their instants, or the clock moved straight to the deadline; a script
// run out ends the input as a closed terminal would.
#include "tests/support/ScriptedTerminal.h"

#include <algorithm>

namespace sneer::testing {

void ScriptedTerminal::typeAt(Nanos at, std::string bytes) {
    auto pos = std::upper_bound(script_.begin(), script_.end(), at,
                                [](Nanos t, const Chunk& c) { return t < c.at; });
    script_.insert(pos, Chunk{at, std::move(bytes)});
}

void ScriptedTerminal::present(const Screen& screen, bool blinkOn) {
    ++frames;
    lastBlinkOn = blinkOn;
    lastFrame = screen;
}

void ScriptedTerminal::readBytes(Nanos deadline, std::size_t maxBytes, std::string& bytes) {
    waits.push_back({clock_.now(), deadline, frames, maxBytes});
    const bool inputFirst =
        !script_.empty() && (holds_.empty() || script_.front().at < holds_.front().at);
    if (!holds_.empty() && !inputFirst && holds_.front().at <= deadline) {
        clock_.set(std::max(clock_.now(), holds_.front().at) + holds_.front().duration);
        timeHeld_ += holds_.front().duration;
        holds_.pop_front();
        return;
    }
    if (!script_.empty() && script_.front().at <= deadline) {
        // Bytes typed during a hold come when it has ended.
        clock_.set(std::max(clock_.now(), script_.front().at));
        Chunk& next = script_.front();
        std::size_t n = std::min(maxBytes, next.bytes.size());
        bytes.append(next.bytes, 0, n);
        next.bytes.erase(0, n);
        if (next.bytes.empty()) script_.pop_front();
        lastInput_ = clock_.now();
        return;
    }
    if (deadline == kNever) throw ConsoleClosed(0);
    if (script_.empty() && deadline - lastInput_ > idleLimit) throw ConsoleClosed(0);
    clock_.set(deadline);
}

void ScriptedTerminal::finish(const Screen& screen) {
    finished = true;
    ++finishes;
    lastFrame = screen;
}

}  // namespace sneer::testing
