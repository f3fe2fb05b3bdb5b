// The page's clock: performance.now() for waits and tones, the local time of day for the seed.
#pragma once

#include "console/Clock.h"

namespace sneer {

class PageClock final : public Clock {
public:
    Nanos now() override;
    long timeOfDayCentiseconds() override;
};

}  // namespace sneer
