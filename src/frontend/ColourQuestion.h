// The colour-monitor question asked from the title screen: three lines below whatever the screen
// shows, from the console's cursor and in its current colours; the typed answer sets
// colourMonitor.
#pragma once

#include "play/Game.h"

namespace sneer {

// Asks the question and sets colourMonitor from the answer: 0 for an answer beginning with "n"
// or "N", 1 for every other. After Ctrl+C in the answer the console has ended.
void AskColourMonitor(Game& game);

}  // namespace sneer
