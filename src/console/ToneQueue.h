// The timing model of the tone queue: a timer of 582.6 steps per second that runs while tones are
// queued or sounding, 33 steps per tick. It decides when PlayTone may queue and tells the output
// what to sound. Instants are on the console's monotonic clock.
#pragma once

#include <deque>

#include "console/Time.h"
#include "console/ToneOutput.h"

namespace sneer {

class ToneQueue {
public:
    explicit ToneQueue(ToneOutput& output) : output_(output) {}

    // The first instant, not before now, at which a new tone may be queued: no longer two or more
    // tones waiting to start, and the sounding tone with at most one step left.
    Nanos readyAt(Nanos now);

    // Queues toneHz for 33 * ticks steps behind the others; starts the timer if it is halted.
    void queue(int toneHz, int ticks, Nanos now);

    // The next instant at which update must run (the output goes idle then), or kNever.
    Nanos nextEvent() const;

    // Brings the model up to now; tells the output to go idle once the last tone has ended.
    void update(Nanos now);

    // Stops every tone at once (EndProgram).
    void stop();

private:
    struct Tone {
        int toneHz;
        long startStep;  // step on which it starts sounding, counted from timerStart_
        long endStep;    // step on which its last step is used up
    };
    ToneOutput& output_;
    std::deque<Tone> tones_;
    Nanos timerStart_{};
    bool running_ = false;
};

}  // namespace sneer
