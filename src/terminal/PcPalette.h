// The PC's sixteen text colours as light, and the order terminals number them in, for every edge
// that sets a terminal's colours (a cursor colour, the page's theme).
#pragma once

#include <array>
#include <cstdint>

namespace sneer {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The PC's own palette for colour 0..15.
Rgb PcRgb(int pcColour);

// PC colour numbers have bit 0 blue and bit 2 red; ANSI colour numbers the other way round. The
// table is its own inverse, so it also gives the PC colour of an ANSI one.
inline constexpr std::array<std::uint8_t, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace sneer
