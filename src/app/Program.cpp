// The game on the real terminal.
#include "app/Program.h"

#include "app/PlayGame.h"
#include "app/RunOnTerminal.h"

namespace sneer {

int RunMeanSneer() { return RunOnTerminal("mean-sneer", Sound::Device, PlayGame); }

}  // namespace sneer
