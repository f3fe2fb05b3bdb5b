// The page's clock. Instants are nanoseconds on the page's monotonic time.
#include "web/PageClock.h"

#include <emscripten.h>

#include <chrono>

// clang-format off
EM_JS(double, PageTimeOfDayCentiseconds, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});
// clang-format on

namespace sneer {

Nanos PageClock::now() {
    return std::chrono::duration_cast<Nanos>(
        std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

long PageClock::timeOfDayCentiseconds() { return static_cast<long>(PageTimeOfDayCentiseconds()); }

}  // namespace sneer
