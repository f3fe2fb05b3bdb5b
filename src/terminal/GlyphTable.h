// The bytes sent to the terminal for each code page 437 byte: UTF-8, the byte of a single-byte
// character set, or the ASCII stand-in where the set lacks the glyph; once for a cell one
// terminal column wide and as a left and a right half for a cell two columns wide.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/Charset.h"

namespace sneer {

// What one terminal column shows.
struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
    // One byte of ASCII or of a single-byte set: every terminal moves its cursor exactly one
    // column for it.
    bool singleByte = true;
    bool blank = false;  // shows only the background, so its foreground colour does not matter

    std::string_view text() const { return {bytes.data(), size}; }
};

// True for the bytes that show nothing but the background: 0, the space and 255.
bool IsBlankByte(std::uint8_t byte);

class GlyphTable {
public:
    explicit GlyphTable(const Charset& charset);

    // The glyph of a cell one terminal column wide.
    const Glyph& single(std::uint8_t byte) const { return single_[byte]; }
    // The two halves of a cell two terminal columns wide. Shades and blocks fill both halves and
    // horizontal box lines run on through the right half, so walls and frames stay solid; any
    // other glyph stands in the left half with a blank right half, so text stays readable.
    const Glyph& left(std::uint8_t byte) const { return left_[byte]; }
    const Glyph& right(std::uint8_t byte) const { return right_[byte]; }

private:
    std::array<Glyph, 256> single_{};
    std::array<Glyph, 256> left_{};
    std::array<Glyph, 256> right_{};
};

}  // namespace sneer
