#include "frontend/Program.h"

#include <cstdio>

namespace sneer {

int RunMeanSneer() {
    std::fputs("mean-sneer: not built yet\n", stderr);
    return 1;
}

}  // namespace sneer
