// The generator of a real run.
#include "play/SeededRandom.h"

namespace sneer {

// The top 53 bits of one draw, scaled: exactly uniform on [0, 1) and never 1, which
// std::generate_canonical may return through rounding.
double SeededRandom::RandomFraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

}  // namespace sneer
