// What every step and procedure of play works on: the one state record, the console and the
// random source, all owned by the program and passed by reference.
#pragma once

#include "console/TextConsole.h"
#include "play/Random.h"
#include "state/GameState.h"

namespace sneer {

struct Game {
    GameState& state;
    TextConsole& console;
    Random& random;
};

}  // namespace sneer
