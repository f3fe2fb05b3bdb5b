// The bytes sent to the terminal for each code page 437 byte: UTF-8, the byte of a single-byte
// character set, or the ASCII stand-in where the set lacks the glyph; once for a cell one
// terminal column wide and as a left and a right half for a cell two columns wide. Each byte's
// glyphs are worked out the first time it is drawn, as the first frame, at start-up, draws a
// few dozen of the 256.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/Charset.h"

namespace sneer {

// What one terminal column shows.
struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;  // 0 only in a glyph not yet worked out
    // One byte of ASCII or of a single-byte set: every terminal moves its cursor exactly one
    // column for it.
    bool singleByte = false;
    bool blank = false;  // shows only the background, so its foreground colour does not matter

    std::string_view text() const { return {bytes.data(), size}; }
};

// True for the bytes that show nothing but the background: 0, the space and 255.
constexpr bool IsBlankByte(std::uint8_t byte) { return byte == 0 || byte == ' ' || byte == 255; }

class GlyphTable {
public:
    explicit GlyphTable(const Charset& charset) : charset_(charset) {}

    // The glyph of a cell one terminal column wide.
    const Glyph& single(std::uint8_t byte) { return of(byte).single; }
    // The two halves of a cell two terminal columns wide. Shades and blocks fill both halves and
    // horizontal box lines run on through the right half, so walls and frames stay solid; any
    // other glyph stands in the left half with a blank right half, so text stays readable.
    const Glyph& left(std::uint8_t byte) { return of(byte).left; }
    const Glyph& right(std::uint8_t byte) { return of(byte).right; }

private:
    struct Glyphs {
        Glyph single;
        Glyph left;
        Glyph right;
    };

    const Glyphs& of(std::uint8_t byte) {
        Glyphs& glyphs = glyphs_[byte];
        if (glyphs.single.size == 0) workOut(byte);
        return glyphs;
    }
    void workOut(std::uint8_t byte);

    Charset charset_;
    std::array<Glyphs, 256> glyphs_{};
};

}  // namespace sneer
