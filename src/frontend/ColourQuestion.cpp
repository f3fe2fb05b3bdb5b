// The colour-monitor question.
#include "frontend/ColourQuestion.h"

#include "frontend/ReadLine.h"

namespace sneer {

void AskColourMonitor(Game& game) {
    // Colour is chosen first, so every answer that does not begin with n or N leaves colour,
    // whatever an earlier answer chose: the default the question names.
    game.state.colourMonitor = 1;
    TextConsole& console = game.console;
    console.PrintLine("");
    console.PrintLine("Do you have a color monitor? (yes/no)");
    console.PrintLine("(default=yes)");
    const std::optional<std::string> answer = ReadLine(console);
    if (!answer || answer->empty()) return;
    const char first = answer->front();
    if (first == 'y' || first == 'Y') game.state.colourMonitor = 1;
    if (first == 'n' || first == 'N') game.state.colourMonitor = 0;
}

}  // namespace sneer
