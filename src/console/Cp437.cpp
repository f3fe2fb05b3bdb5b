// Code page 437 tables: the Unicode glyph of every byte, the one-character ASCII stand-ins for
// terminals whose locale is not UTF-8, and the way back from Unicode to the byte.
#include "console/Cp437.h"

#include <array>

namespace sneer {
namespace {

// Byte 0 shows as a blank, as the PC draws it; bytes 1..31 and 127 are the PC's picture glyphs,
// not control characters, because the screen shows every byte as a glyph.
constexpr std::array<char32_t, 256> kUnicode = {
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 0
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 8
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 16
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 24
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',      // 32
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',       // 40
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',       // 48
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',       // 56
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',       // 64
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',       // 72
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',       // 80
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',       // 88
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',       // 96
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',       // 104
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',       // 112
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',  // 120
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 128
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 136
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 144
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 152
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 160
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // 168
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 176
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // 184
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 192
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // 200
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 208
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // 216
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 224
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // 232
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 240
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // 248
};

// One printable ASCII character per byte, so a cell stays one terminal column wide: faces become
// '@', shades and blocks '#', box lines '|', '-', '=' and '+', accented letters their base
// letter. One string of 256 characters, 16 per line.
constexpr char kAsciiTable[] =
    " @@v***.#o#mf~~*"   // 0: blank, faces, suits, bullet, circles, gender signs, notes, sun
    "><|!PS-|^v><L-^v"   // 16: pointers, arrows, pilcrow, section, bar, corner
    " !\"#$%&'()*+,-./"  // 32
    "0123456789:;<=>?"   // 48
    "@ABCDEFGHIJKLMNO"   // 64
    "PQRSTUVWXYZ[\\]^_"  // 80
    "`abcdefghijklmno"   // 96
    "pqrstuvwxyz{|}~^"   // 112: 127 is the house glyph
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    "###|++++++|+++++"   // 176: shades, then box drawing
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208: corners, then blocks
    "aBGpSsutFOOd8fen"   // 224: Greek letters and signs
    "=+><||/~o..vn2# ";  // 240: ... small square, no-break space
static_assert(sizeof kAsciiTable == 257);

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kUnicode[byte]; }

std::string_view Cp437ToAscii(std::uint8_t byte) { return std::string_view(kAsciiTable + byte, 1); }

int UnicodeToCp437(char32_t ch) {
    // ASCII is itself, controls included, so typed text and key bytes keep their codes.
    if (ch < 0x80) return static_cast<int>(ch);
    for (int byte = 1; byte < 256; ++byte)
        if (kUnicode[static_cast<std::size_t>(byte)] == ch) return byte;
    return -1;
}

}  // namespace sneer
