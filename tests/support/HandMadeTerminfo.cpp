// Entries compiled by tic, run as a child with its output collected.
#include "tests/support/HandMadeTerminfo.h"

#include <fstream>

#include "tests/support/Subprocess.h"

namespace sneer::testing {

HandMadeTerminfo::HandMadeTerminfo(const std::string& source) {
    const std::string file = dir_.file("entry.src");
    std::ofstream(file, std::ios::binary) << source;
    // -x: the extended capabilities of the entry it uses come along.
    const RunResult tic = RunProgram({"tic", "-x", "-o", dir_.path(), file});
    if (tic.status != 0)
        error_ = tic.status == 127 ? "tic is not installed" : "tic failed: " + tic.err;
}

}  // namespace sneer::testing
