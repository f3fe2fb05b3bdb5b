// The hidden developer mode's code: the code word made at start-up from its stored form, and the
// entry of its remaining characters and the start level on the title screen.
// The entry writes nothing on the screen.
#pragma once

#include <string_view>

#include "play/Game.h"

namespace sneer {

// The code word in stored form: each character code one higher than the code word's.
inline constexpr std::string_view scrambledCodeWord = "hpmecvh";

// codeWord = scrambledCodeWord with every character code lowered by one.
void BuildCodeWord(GameState& state);

// The numeric value of a key text: 1 to 9 for the digit keys, 0 for every other key.
int KeyValue(std::string_view key);

// Reads the code word's characters after the first (already typed as a title key); a wrong key
// ends the entry and is used up. A complete code switches the mode on and reads the start level.
void EnterHiddenCode(Game& game);

}  // namespace sneer
