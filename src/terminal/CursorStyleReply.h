// The cursor style a terminal names in its DECRQSS answer for DECSCUSR, and how long a terminal
// is given to answer its queries. Pure and allocation-free, so the guardian child can read an
// answer too.
#pragma once

#include <chrono>
#include <string_view>

namespace sneer {

// How long the program, and the guardian after its death, wait at most for the device
// attributes answer to a query that is still outstanding: long enough for a terminal over a
// slow link, short enough that an exit never seems to hang where a terminal answers nothing.
inline constexpr std::chrono::milliseconds kReplyWait{250};

// How long after the query its answers are owed while the game runs: past this a terminal that
// has not answered is given up on and its cursor left alone. A round trip over a slow link (a
// second each way would be an unusable game) with room to spare.
inline constexpr std::chrono::milliseconds kAnswerOwedFor{1000};

// The DECSCUSR parameter (one digit, "0" to "6") that a DECRQSS answer's body ("1$r2 q" of
// ESC P 1 $ r 2 SP q ESC \) names, or "" where it names no cursor style. Only the style itself
// is checked, not the validity flag before "$r", which terminals have not always sent as DEC
// did: an answer that names a style is valid.
std::string_view CursorStyleOf(std::string_view body);

}  // namespace sneer
