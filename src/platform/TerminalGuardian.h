// A small child process that gives the terminal back when the program dies without doing so
// itself: by SIGKILL, or by a fatal signal such as SIGSEGV or SIGABRT, where a handler could only
// restore the terminal by keeping its settings in a second global. The child gets the settings as
// a copy at fork instead, and learns of the program's death from the end of a socket that only
// the program holds. What it learns later (the cursor's own style, as the terminal answered)
// comes over that socket in framed messages.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sneer {

class TerminalGuardian {
public:
    TerminalGuardian() = default;
    // Lets the guardian go (see release) if that has not happened yet.
    ~TerminalGuardian() { release(); }
    TerminalGuardian(const TerminalGuardian&) = delete;
    TerminalGuardian& operator=(const TerminalGuardian&) = delete;

    // Forks the guardian, which keeps settings to put back on standard input should the program
    // die, with the bytes that give the terminal back (attributes, keypad, cursor shown) and
    // those that give the cursor its own shape and colour. Call just before raw mode, while the
    // program has only one thread. Throws std::runtime_error, having changed nothing, when the
    // guardian cannot be started (too few file descriptors for its socket, or no process to
    // fork): a game killed then would leave the terminal raw, so it must not run.
    void start(const termios& settings, std::string giveBack, std::string shapeGiveBack,
               std::string colourGiveBack);

    // The cursor's shape or colour has been changed: the guardian gives them back too.
    void cursorChanged();
    // The bytes that give the cursor its shape back from now on (at most kMostShapeBytes).
    void shapeGiveBack(std::string_view bytes);
    // Whether queries await the terminal's device attributes answer: a guardian that takes the
    // terminal meanwhile waits for it (kReplyWait at most), so that it reaches no shell.
    void queryOutstanding(bool outstanding);
    // How many rows at the bottom the size notice takes (0: none): the guardian erases them.
    void noticeRows(int rows);

    // Whether the program holds the terminal in raw mode: when it has given the terminal back
    // for a stop, a death while stopped leaves the terminal alone, as the shell has it then. The
    // guardian starts as if told raw, as raw mode follows its start at once.
    void holding(bool raw);

    // Tells the guardian that the terminal has been given back, so it ends without touching
    // the terminal, and reaps it: no guardian outlives this call (idempotent).
    void release();
    // Leaves the guardian to give the terminal back, as after a death, once the program's end of
    // the socket is closed, and does not wait for it: it may wait long for a terminal that has
    // stopped reading.
    void leaveTerminal();

    static constexpr std::size_t kMostShapeBytes = 32;

private:
    // One framed message: a tag byte, the payload's length in a byte, the payload.
    void tell(char tag, std::string_view payload = {});

    std::string giveBack_;
    std::string shapeGiveBack_;
    std::string colourGiveBack_;
    bool toldRaw_ = false;
    pid_t pid_ = -1;
    int socket_ = -1;  // the program's end; the guardian sees end of file once it is closed
};

}  // namespace sneer
