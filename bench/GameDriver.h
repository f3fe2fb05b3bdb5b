// Drives the real game on a pseudo-terminal the way a player would, reading the screen through
// libvterm: reach the title, open a game without enemies in the hidden mode, or play until the
// enemy has taken every life.
// Coordinates: terminal rows and columns; board cells as view offsets dx, dy (-2..2) from the
// player's cell in the middle of the view.
#pragma once

#include <memory>
#include <string>

#include "bench/Pty.h"

namespace sneer::bench {

// The hidden mode's code word and start level: a game at level 1 without enemies or dollars.
inline const std::string kHiddenGameKeys = "goldbug1\r";

// Starts the game and reads until the whole title screen is shown. Throws when it is not.
std::unique_ptr<PtyProcess> StartAtTitle(const std::string& binary, PtyOptions options = {});

// True once the title screen stands complete.
bool ShowsTitle(const PtyProcess& game);

// From the title screen into a game in the hidden mode, standing at (2, 2); false on time-out.
bool EnterHiddenGame(PtyProcess& game);

// From the title screen into a game, then moves towards the enemy when it is in view and at
// random otherwise, until "Game Over" shows; false when that has not happened by the deadline.
bool PlayUntilGameOver(PtyProcess& game, std::chrono::seconds limit);

// Prints the screen to standard error, for a benchmark that could not reach the state it needs.
void PrintScreen(const PtyProcess& game, const char* what);

}  // namespace sneer::bench
