// The title screen, the new game it starts, and quitting from it.
#include "frontend/TitleScreen.h"

#include <string>

#include "console/ControlKeys.h"
#include "frontend/ColourQuestion.h"
#include "frontend/HiddenCode.h"

namespace sneer {

namespace {

void DrawTitleScreen(TextConsole& console, int score) {
    // After a game on a colour display the screen has 40 columns; the width switch blanks it
    // and resets the colours, and the clear then leaves it black either way.
    console.SetTextWidth(80);
    console.SetColour(12, 0);
    console.ClearScreen();
    console.MoveCursor(2, 20);
    console.SetColour(12, 0);
    console.PrintLine("  MEAN SNEER");
    console.SetColour(9, 0);
    console.MoveCursor(4, 18);
    console.PrintLine("A maze game by the Mean Sneer team");
    console.MoveCursor(10, 16);
    console.SetColour(14, 0);
    console.PrintLine("Press <ENTER> to play.");
    console.MoveCursor(12, 16);
    console.PrintLine("Press <q> to quit.");
    console.MoveCursor(14, 16);
    console.PrintLine("Press <c> to choose video mode");
    console.MoveCursor(18, 20);
    console.SetColour(11, 0);
    console.PrintText("Score: ");
    console.PrintNumberLine(score);
    console.MoveCursor(24, 20);
    console.SetColour(5, 0);
    // This line break falls on row 24, the last row of the scrolling area, so the whole title
    // screen scrolls up one row and ends on row 23 with row 24 blank.
    console.PrintLine("Copyright (c) 2026 the Mean Sneer authors. MIT License.");
}

}  // namespace

Step ShowTitleScreen(Game& game) {
    GameState& state = game.state;
    TextConsole& console = game.console;
    // The only field this entry resets: what the hidden mode did to enemiesPerLevel and
    // startLevel stays for the rest of the run.
    state.hiddenMode = 0;
    DrawTitleScreen(console, state.score);

    for (;;) {
        // One key runs every action whose test it passes, tested in this order. The question
        // and the code entry read their own keys, which are never tested here.
        const std::string key = console.WaitAnyKey();
        if (console.ended()) return Step::Ended;
        if (key == "q") return Step::Quit;
        if (key == "c") {
            AskColourMonitor(game);
            if (console.ended()) return Step::Ended;
        }
        if (key == state.codeWord.substr(0, 1)) EnterHiddenCode(game);
        if (key == control::kEnterText) return Step::NewGame;
        // Anything else waits for the next key; the screen is not drawn again, so what the
        // question wrote stays on it.
    }
}

Step NewGame(Game& game) {
    GameState& state = game.state;
    state.lives = 3;
    state.levelCount = state.startLevel - 1;
    state.score = 0;
    return Step::StartLevel;
}

Step QuitProgram(Game& game) {
    TextConsole& console = game.console;
    console.SetColour(7, 0);
    console.ClearScreen();
    console.SetTextWidth(80);
    console.EndProgram();
    return Step::Ended;
}

}  // namespace sneer
