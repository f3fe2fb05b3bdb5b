// A tone output for tests that records what the console asked of it and when, on a FakeClock.
#pragma once

#include <vector>

#include "console/ToneOutput.h"
#include "tests/support/FakeClock.h"

namespace sneer::testing {

class RecordingToneOutput final : public ToneOutput {
public:
    enum class Kind { Queue, Idle, Stop };
    struct Event {
        Kind kind;
        Nanos at;
        int toneHz = 0;  // Queue only
        int steps = 0;   // Queue only
    };

    explicit RecordingToneOutput(FakeClock& clock) : clock_(clock) {}

    void queueTone(int toneHz, int steps) override {
        events.push_back({Kind::Queue, clock_.now(), toneHz, steps});
    }
    void idle() override { events.push_back({Kind::Idle, clock_.now()}); }
    void stop() override { events.push_back({Kind::Stop, clock_.now()}); }

    // The events of one kind, in order.
    std::vector<Event> of(Kind kind) const {
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.kind == kind) found.push_back(event);
        return found;
    }

    std::vector<Event> events;

private:
    FakeClock& clock_;
};

}  // namespace sneer::testing
