// The page's end of a game: the module tells the page it has ended, and the page takes over the
// screen from there.
#pragma once

namespace sneer {

// Calls Module.page.ended().
void TellPageEnded();

}  // namespace sneer
