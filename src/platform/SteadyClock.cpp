// The real clock. Instants are nanoseconds on CLOCK_MONOTONIC.
#include <ctime>

#include "platform/SteadyClock.h"

namespace sneer {

Nanos SteadyClock::now() { return std::chrono::steady_clock::now().time_since_epoch(); }

long SteadyClock::timeOfDayCentiseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
           now.tv_nsec / 10000000L;
}

}  // namespace sneer
