// A pseudo-terminal pair for tests and benchmarks: the master side held here, the other side
// opened by name for the program under test (the test itself, or a child started on it), with
// writes of whole byte strings and reads bounded by deadlines. Closes the master with the object.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sneer::testing {

class PseudoTerminal {
public:
    // Throws std::runtime_error when the system has no pseudo-terminal to give.
    explicit PseudoTerminal(int rows = 25, int columns = 80);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }
    // The other side's device, e.g. /dev/pts/3.
    const std::string& slaveName() const { return slaveName_; }
    // Opens the other side (not as the caller's controlling terminal, closed on exec); -1 when
    // that fails.
    int openSlave() const;
    // Hangs up the terminal for whoever has the other side open.
    void closeMaster();

    // Changes the size; the foreground process group gets SIGWINCH.
    void resize(int rows, int columns);

    // Writes all of bytes, as if typed. Throws std::runtime_error when the write fails.
    void write(std::string_view bytes);
    // Waits up to timeout for output (or the other side's end) to be there to read.
    bool waitReadable(std::chrono::milliseconds timeout) const;
    // Appends what one read hands over once output is there, waiting up to timeout for it;
    // false when nothing came, also once every holder of the other side has closed it.
    bool readSome(std::string& into, std::chrono::milliseconds timeout);
    // Whether a read found every holder of the other side gone: no byte comes any more, and a
    // wait for one would return at once.
    bool hungUp() const { return hungUp_; }
    // Reads until text has come or timeout has passed; all that came.
    std::string readUntil(std::string_view text, std::chrono::milliseconds timeout);
    // What has come so far, without waiting.
    std::string drain();

private:
    int master_ = -1;
    std::string slaveName_;
    bool hungUp_ = false;
};

// Everything readable on fd now, without waiting.
std::string ReadWaiting(int fd);

}  // namespace sneer::testing
