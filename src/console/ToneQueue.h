// The timing model of the tone queue: a timer of 582.6 steps per second that runs while tones are
// queued or sounding, 33 steps per tick. It decides when PlayTone may queue and tells the output
// what to sound. Instants are on the console's monotonic clock; steps are counted from the
// instant the timer last started.
#pragma once

#include <deque>

#include "console/Time.h"
#include "console/ToneOutput.h"

namespace sneer {

// How long the output keeps running after the last tone has ended by the timer: a sound device
// plays what it was given somewhat later than it was queued, so going idle at once would cut the
// end of the last tone off.
inline constexpr Nanos kToneIdleGrace = std::chrono::milliseconds(100);

// The lowest and highest frequencies a tone generator sounds; a tone outside them keeps its time
// in silence (toneHz 0 is handed to the output).
inline constexpr int kLowestToneHz = 37;
inline constexpr int kHighestToneHz = 32767;

// Longest tone in ticks the queue accepts; longer ones are cut to it, which keeps every step
// count far from overflowing.
inline constexpr int kMaxToneTicks = 65535;

class ToneQueue {
public:
    explicit ToneQueue(ToneOutput& output) : output_(output) {}

    // The first instant, not before now, at which a new tone may be queued: no longer two or more
    // tones waiting to start, and the sounding tone with at most one step left.
    Nanos readyAt(Nanos now);

    // Queues toneHz for 33 * ticks steps behind the others; starts the timer if it is halted.
    // ticks below 1 queue nothing; a frequency outside 37..32767 Hz is queued as silence.
    void queue(int toneHz, int ticks, Nanos now);

    // The next instant at which update must run (the output goes idle then), or kNever.
    Nanos nextEvent() const;

    // Brings the model up to now; tells the output to go idle once the last tone has ended.
    void update(Nanos now);

    // Stops every tone at once (EndProgram).
    void stop();

    // True while tones are queued or sounding (the timer runs).
    bool running() const { return !tones_.empty(); }

private:
    struct Tone {
        int toneHz;
        long startStep;  // step on which it starts sounding, counted from timerStart_
        long endStep;    // step on which its last step is used up
    };

    // The step the timer has reached at now (0 at timerStart_).
    long stepAt(Nanos now) const;
    // The instant of step: the first nanosecond at or after it.
    Nanos stepInstant(long step) const;
    // True when a new tone may be queued while the timer stands at step.
    bool readyOnStep(long step) const;

    ToneOutput& output_;
    std::deque<Tone> tones_;
    Nanos timerStart_{};
    Nanos idleAt_ = kNever;  // when the output is told to go idle; kNever: nothing pending
};

}  // namespace sneer
