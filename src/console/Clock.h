// The console's view of time: a monotonic clock for waits and tones, and the time of day for the
// random seed. Each edge has its own (SteadyClock on the operating system, PageClock on the page);
// tests use FakeClock.
#pragma once

#include "console/Time.h"

namespace sneer {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time, never going back.
    virtual Nanos now() = 0;
    // Local time of day in hundredths of a second since midnight, 0..8639999.
    virtual long timeOfDayCentiseconds() = 0;
};

}  // namespace sneer
