// The control keys the game acts on, by their key texts: one byte each, the character code a PC
// gives for the key, whatever the edge read for it (a terminal's Backspace arrives as 127 or 8,
// and its decoder makes both 8).
#pragma once

#include <string_view>

namespace sneer::control {

inline constexpr char kEnter = '\r';
inline constexpr char kBackspace = '\b';
inline constexpr char kEsc = '\x1b';
inline constexpr char kCtrlC = '\x03';

// Enter as the key text the console hands out, for comparing with a whole key.
inline constexpr std::string_view kEnterText{&kEnter, 1};

}  // namespace sneer::control
