// The program's wiring in the browser: the page's terminal, clock and tones around one console.
#pragma once

namespace sneer {

// Runs the game on the page until it has ended, then tells the page so.
void RunMeanSneerOnPage();

}  // namespace sneer
