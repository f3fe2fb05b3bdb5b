// The page's end of a game, told through Module.page as everything else the module says to it.
#include "web/PageEnded.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, PageEnded, (), { Module.page.ended(); });
// clang-format on

namespace sneer {

void TellPageEnded() { PageEnded(); }

}  // namespace sneer
