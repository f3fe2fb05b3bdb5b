// Helper processes without a terminal, run by the tests' own runner, and the figures they print.
#include "bench/Child.h"

#include <sstream>

#include "tests/support/Subprocess.h"

namespace sneer::bench {

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    testing::RunOptions options;
    options.env.set = env;
    // A helper's complaints belong on the bench's own screen.
    options.collectErr = false;
    testing::RunResult run = testing::RunProgram(argv, options);
    return {run.status, std::move(run.out), run.usage};
}

std::map<std::string, std::string> Figures(const std::string& output) {
    std::map<std::string, std::string> figures;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        if (space != std::string::npos) figures[line.substr(0, space)] = line.substr(space + 1);
    }
    return figures;
}

}  // namespace sneer::bench
