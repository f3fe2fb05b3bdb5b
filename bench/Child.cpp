// Helper processes without a terminal: fork, exec with extra environment, collect output, wait4.
#include "bench/Child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace sneer::bench {

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    wait4(pid, &status, 0, &result.usage);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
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
