// A helper process of the benchmarks run without a terminal: its standard output collected, its
// whole-process resource use taken from wait4 when it ends.
#pragma once

#include <sys/resource.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sneer::bench {

struct ChildResult {
    int status = -1;  // exit status, or minus the signal that ended it
    std::string output;
    rusage usage{};
};

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& env = {});

// The child's output as lines "name value ...": each name with the rest of its line.
std::map<std::string, std::string> Figures(const std::string& output);

}  // namespace sneer::bench
