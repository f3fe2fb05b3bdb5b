// The hidden developer mode's code word and its entry on the title screen.
#include "frontend/HiddenCode.h"

#include <string>

namespace sneer {

void BuildCodeWord(GameState& state) {
    state.codeWord.clear();
    for (char stored : scrambledCodeWord) state.codeWord.push_back(static_cast<char>(stored - 1));
}

int KeyValue(std::string_view key) {
    if (key.size() == 1 && key.front() >= '1' && key.front() <= '9') return key.front() - '0';
    return 0;
}

void EnterHiddenCode(Game& game) {
    GameState& state = game.state;
    const std::string code = state.codeWord;
    for (std::size_t k = 1; k < code.size(); ++k) {
        // A two-character key text never equals one character of the code.
        if (game.console.WaitAnyKey() != code.substr(k, 1)) return;
    }
    state.enemiesPerLevel = 0;
    state.hiddenMode = 1;
    int value = 0;
    while (value < 1) value = KeyValue(game.console.WaitAnyKey());
    state.startLevel = value;
}

}  // namespace sneer
