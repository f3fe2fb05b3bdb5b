// ISO-8859-1 for tests of a terminal whose character set is not UTF-8: its table as the key
// decoder and the renderer take it, and what such a terminal shows for bytes, as UTF-8 for
// libvterm, which reads bytes from 128 up only as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/Charset.h"

namespace sneer::testing {

// ISO-8859-1's bytes are the first 256 Unicode characters.
inline Charset Latin1Charset() {
    Charset charset;
    charset.utf8 = false;
    for (std::size_t i = 0; i < charset.upperHalf.size(); ++i)
        charset.upperHalf[i] = static_cast<char32_t>(128 + i);
    return charset;
}

inline std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace sneer::testing
