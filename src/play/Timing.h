// The game's pace. The key wait polls the keyboard up to turnPolls times and the board delay
// counts turnPolls / 10 times; these are the real durations of one poll and one count, so
// turnPolls still sets the pace. Both waits block in the kernel instead of spinning.
#pragma once

#include "console/Time.h"

namespace sneer {

// One keyboard poll of an empty queue: 10000 polls make a turn's key wait of 0.4 s.
inline constexpr Nanos kPollDuration = std::chrono::microseconds(40);
// One empty count of the board delay: 1000 counts make 20 ms.
inline constexpr Nanos kDelayCountDuration = std::chrono::microseconds(20);

}  // namespace sneer
