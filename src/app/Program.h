// The whole program: the real terminal, clock and sound, one GameState and one console, the step
// loop from start-up to quitting, and the terminal given back on every way out.
#pragma once

namespace sneer {

// Returns the process exit status.
int RunMeanSneer();

}  // namespace sneer
