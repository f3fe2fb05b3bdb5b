// When each process that runs a program reaches the program's own entry point, `_start`, after
// the kernel's exec and the dynamic loader, or a function of it: a uprobe on that instruction
// through the kernel's perf events, one ring buffer a CPU, each hit stamped on the steady clock
// with its process.
// Uprobes need root (or CAP_PERFMON) and a kernel built with them; without either the probe
// says why, and the benchmark reports that instead of a figure.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "bench/Pty.h"

namespace sneer::bench {

class EntryProbe {
public:
    // Starts counting at once, for every process on the machine that runs the file at path, at
    // its entry point or, when symbol names one, at the start of that function (atReturn: as it
    // returns).
    explicit EntryProbe(const std::string& path, const std::string& symbol = "",
                        bool atReturn = false);
    ~EntryProbe();
    EntryProbe(const EntryProbe&) = delete;
    EntryProbe& operator=(const EntryProbe&) = delete;

    // Empty once the probe is in place; otherwise what kept it out.
    const std::string& unavailable() const { return unavailable_; }
    // Each process's first hit since the probe was placed, taken from the buffers.
    std::map<pid_t, Instant> hits();

private:
    struct Buffer {
        int fd = -1;
        void* map = nullptr;
    };
    void drain(Buffer& buffer);

    std::string path_;
    std::string unavailable_;
    std::vector<Buffer> buffers_;
    std::map<pid_t, Instant> hits_;
};

}  // namespace sneer::bench
