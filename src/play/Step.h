// The steps of the game's control loop. The procedures that pass control on and never return
// each do their work and name the step that follows, so the stack stays flat however long a
// run lasts.
#pragma once

namespace sneer {

enum class Step { TitleScreen, NewGame, StartLevel, StartLife, PlayTurn, LoseLife, Quit };

}  // namespace sneer
