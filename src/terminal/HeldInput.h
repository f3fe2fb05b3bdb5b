// The bytes a terminal edge keeps of what is typed while it holds the game: how many, where a
// cut at that limit may fall so that no key is cut in two, and the replies taken out first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/TerminalReply.h"

namespace sneer {

// Keys typed during a hold are kept up to this many bytes, as many as the kernel's own input
// buffer of a terminal holds; the rest is read and dropped. The console keeps no more than 15
// keys of them, which this holds many times over, with room for the replies to the game's own
// queries that come in between.
inline constexpr std::size_t kHeldInputLimit = 4096;

// How much of bytes, which were cut off at the limit, may be kept without keeping part of a key:
// the end goes back before a character from 128 up that may lack its last bytes (UTF-8 takes up
// to four), and before an escape sequence that may lack its last bytes (the last Esc, when no
// more than a key sequence's length back; an Esc and a backslash end a string and are whole).
std::size_t WholeKeysEnd(std::string_view bytes);

// Takes the whole replies out of bytes, oldest first, and appends them to replies; the bytes
// around them stay in order. Done before the limit is applied, so that no answer the game is
// owed is dropped with the keys beyond it.
void TakeRepliesOut(std::string& bytes, std::vector<TerminalReply>& replies);

}  // namespace sneer
