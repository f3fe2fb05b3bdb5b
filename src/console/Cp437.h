// Code page 437: the glyph of each byte as Unicode, the ASCII stand-ins used when the locale is
// not UTF-8, and the way back from a typed Unicode character to its byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace sneer {

// The Unicode character that shows the byte (byte 1 is U+263A, byte 178 is U+2593).
char32_t Cp437ToUnicode(std::uint8_t byte);

// A readable ASCII stand-in of one printable character, for terminals without UTF-8; one
// character keeps every cell one terminal column wide.
std::string_view Cp437ToAscii(std::uint8_t byte);

// The byte whose glyph is ch, or -1 when code page 437 has none. ASCII, controls included, maps
// to itself.
int UnicodeToCp437(char32_t ch);

}  // namespace sneer
