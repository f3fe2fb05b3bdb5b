// A monotonic clock that moves only when a test or the scripted terminal moves it.
#pragma once

#include "console/Clock.h"

namespace sneer::testing {

class FakeClock final : public Clock {
public:
    Nanos now() override { return now_; }
    long timeOfDayCentiseconds() override { return timeOfDay_; }

    void advance(Nanos by) { now_ += by; }
    void set(Nanos to) {
        if (to > now_) now_ = to;
    }
    void setTimeOfDay(long centiseconds) { timeOfDay_ = centiseconds; }

private:
    Nanos now_{std::chrono::seconds(1000)};
    long timeOfDay_ = 4321000;
};

}  // namespace sneer::testing
