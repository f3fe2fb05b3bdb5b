// Durations and instants used by the console's waits. Instants are nanoseconds on a monotonic
// clock whose epoch is the clock's own; kNever stands for "no deadline".
#pragma once

#include <chrono>

namespace sneer {

using Nanos = std::chrono::nanoseconds;
inline constexpr Nanos kNever = Nanos::max();

}  // namespace sneer
