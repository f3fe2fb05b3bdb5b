// The PC palette's rule.
#include "terminal/PcPalette.h"

namespace sneer {

Rgb PcRgb(int pcColour) {
    // Two thirds intensity per colour bit, a third more for bright, and brown (6) with its green
    // halved.
    const int bright = (pcColour & 8) != 0 ? 0x55 : 0;
    auto level = [&](int bit) {
        return static_cast<std::uint8_t>(((pcColour & bit) != 0 ? 0xaa : 0) + bright);
    };
    Rgb rgb{level(4), level(2), level(1)};
    if (pcColour == 6) rgb.green = 0x55;
    return rgb;
}

}  // namespace sneer
