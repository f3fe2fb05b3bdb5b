// The game's control loop.
#include "frontend/StepLoop.h"

#include "frontend/StartProgram.h"
#include "frontend/TitleScreen.h"
#include "play/Death.h"
#include "play/LevelStart.h"
#include "play/TurnLoop.h"

namespace sneer {

// Maps each step to the function that performs it, then feeds the step that function returns back
// in until Ended comes out.
Step Dispatch(Game& game, Step step) {
    switch (step) {
    case Step::TitleScreen: return ShowTitleScreen(game);
    case Step::NewGame: return NewGame(game);
    case Step::StartLevel: return StartLevel(game);
    case Step::StartLife: return StartLife(game);
    case Step::PlayTurn: return PlayTurn(game);
    case Step::LoseLife: return LoseLife(game);
    case Step::Quit: return QuitProgram(game);
    case Step::Ended: break;
    }
    // A value that matches no case also lands here, so it stops the loop.
    return Step::Ended;
}

void RunGame(Game& game, Clock& clock) {
    // Ended is tested before each dispatch, so this loop never passes it on.
    for (Step step = StartProgram(game, clock); step != Step::Ended;) step = Dispatch(game, step);
}

}  // namespace sneer
