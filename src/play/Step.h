// The steps of the game's control loop. The procedures that pass control on and never return
// each do their work and name the step that follows, so the stack stays flat however long a
// run lasts.
#pragma once

namespace sneer {

// Ended: the program has ended (EndProgram has run) and the loop stops.
enum class Step { TitleScreen, NewGame, StartLevel, StartLife, PlayTurn, LoseLife, Quit, Ended };

}  // namespace sneer
