// The program's wiring in the browser. The page's terminal is never given back to anything, so
// nothing is restored after the game: the screen stays as EndProgram left it, and the page takes
// over from there (Module.page.ended()).
#include "app/RunOnPage.h"

#include "app/PlayGame.h"
#include "console/TextConsole.h"
#include "web/PageClock.h"
#include "web/PageEnded.h"
#include "web/PageTerminal.h"
#include "web/WebAudioToneOutput.h"

namespace sneer {

void RunMeanSneerOnPage() {
    PageClock clock;
    PageTerminal terminal(clock);
    WebAudioToneOutput toneOutput;
    TextConsole console(terminal, clock, toneOutput);
    PlayGame(console, clock);
    TellPageEnded();
}

}  // namespace sneer
