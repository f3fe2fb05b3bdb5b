// Works out a byte's glyphs for one and two terminal columns per cell.
#include "terminal/GlyphTable.h"

#include <algorithm>

#include "console/Cp437.h"

namespace sneer {
namespace {

constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kLeftHalfBlock = 221;
constexpr std::uint8_t kRightHalfBlock = 222;
constexpr std::uint8_t kSingleHorizontal = 196;
constexpr std::uint8_t kDoubleHorizontal = 205;

// The glyphs whose picture covers the cell from edge to edge: the three shades, the full block
// and the lower and upper half blocks. Drawn in both halves they stay one solid piece.
bool FillsCell(std::uint8_t byte) {
    return (byte >= 176 && byte <= 178) || byte == kFullBlock || byte == 220 || byte == 223;
}

// How a box-drawing glyph leaves its cell on the right: 0 not at all, 1 with a single line,
// 2 with a double line. The right half then carries that line on.
int RightStroke(std::uint8_t byte) {
    switch (byte) {
    case 192:
    case 193:
    case 194:
    case 195:
    case 196:
    case 197:
    case 199:
    case 208:
    case 210:
    case 211:
    case 214:
    case 215:
    case 218: return 1;
    case 198:
    case 200:
    case 201:
    case 202:
    case 203:
    case 204:
    case 205:
    case 206:
    case 207:
    case 209:
    case 212:
    case 213:
    case 216: return 2;
    default: return 0;
    }
}

// The byte of a single-byte set that shows ch, or the ASCII stand-in of the code page 437 byte.
char SingleByteOf(std::uint8_t byte, char32_t ch, const Charset& charset) {
    if (ch < 0x80) return static_cast<char>(ch);
    const auto& upper = charset.upperHalf;
    const auto* found = std::find(upper.begin(), upper.end(), ch);
    if (found != upper.end()) return static_cast<char>(128 + (found - upper.begin()));
    return Cp437ToAscii(byte)[0];
}

Glyph Encode(std::uint8_t byte, const Charset& charset) {
    Glyph glyph;
    glyph.blank = IsBlankByte(byte);
    if (glyph.blank) byte = ' ';
    const char32_t ch = Cp437ToUnicode(byte);
    if (!charset.utf8) {
        glyph.bytes[0] = SingleByteOf(byte, ch, charset);
        glyph.size = 1;
        glyph.singleByte = true;
        return glyph;
    }
    auto put = [&glyph](unsigned value) { glyph.bytes[glyph.size++] = static_cast<char>(value); };
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
    glyph.singleByte = ch < 0x80;
    return glyph;
}

}  // namespace

void GlyphTable::workOut(std::uint8_t byte) {
    Glyphs& glyphs = glyphs_[byte];
    glyphs.single = Encode(byte, charset_);
    glyphs.left = glyphs.single;
    glyphs.right = Encode(' ', charset_);
    if (FillsCell(byte)) {
        glyphs.right = glyphs.single;
    } else if (byte == kLeftHalfBlock) {
        glyphs.left = Encode(kFullBlock, charset_);
    } else if (byte == kRightHalfBlock) {
        glyphs.left = glyphs.right;
        glyphs.right = Encode(kFullBlock, charset_);
    } else if (const int stroke = RightStroke(byte); stroke != 0) {
        glyphs.right = Encode(stroke == 1 ? kSingleHorizontal : kDoubleHorizontal, charset_);
    }
}

}  // namespace sneer
