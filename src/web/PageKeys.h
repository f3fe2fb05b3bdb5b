// The browser's keys without a character that the game reads, by their DOM key names, as the PC
// key texts they type; and the key text the page hands over turned into the console's. The page
// takes this table from the module, so it keeps from the browser only the keys the game reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sneer {

struct PageKey {
    const char* domKey;  // KeyboardEvent.key
    std::string text;    // the PC key text
};

// Enter, Backspace and Esc (their characters), and the line editor's keys without one.
std::span<const PageKey> PageKeys();

// The console's key text of what the page hands over: one Unicode character (first, with second
// kNoCode) or code 0 and a scan code. A character is typed as its code page 437 byte; one that
// code page 437 lacks, and anything that is no key text, gives "".
inline constexpr std::uint32_t kNoCode = 0xFFFFFFFF;
std::string PageKeyText(std::uint32_t first, std::uint32_t second);

}  // namespace sneer
