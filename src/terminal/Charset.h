// A terminal's character set as far as the game reads and writes it: UTF-8, or one character per
// byte. The platform works it out from the locale; the key decoder and the glyph table take it
// as data.
#pragma once

#include <array>

namespace sneer {

struct Charset {
    bool utf8 = true;
    // Without utf8: the Unicode character of each byte from 128 to 255, 0 where a byte stands
    // for none. All 0 is plain ASCII.
    std::array<char32_t, 128> upperHalf{};
};

}  // namespace sneer
