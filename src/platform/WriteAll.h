// Writing a whole byte string to the terminal: blocking, for the guardian's give-back, or waiting
// for room where signals can reach the wait, for the program's frames and its own give-back.
#pragma once

#include <signal.h>

#include <string_view>

#include "console/Time.h"

namespace sneer {

// Writes all of bytes to fd, going on after partial writes and interruptions and waiting in the
// kernel while a non-blocking terminal is full. Gives up quietly on an error such as EIO after a
// hang-up: nobody is left to see the output. Allocates nothing and calls only async-signal-safe
// functions, so a freshly forked child may use it.
void WriteAll(int fd, std::string_view bytes);

// How WriteWaiting ended.
enum class WriteEnd {
    Written,      // all of it, or an error such as EIO left nobody to see the rest
    Interrupted,  // a signal came while it waited for room
    Stalled,      // the terminal took nothing for the stall limit
};

// Writes bytes to fd and drops from bytes what went out, never blocking inside write: a terminal
// that stops reading would hold a blocking write, with the program's signals blocked, for as long
// as it likes. Each write is made with the descriptor non-blocking, put back at once, since the
// shell shares it; the wait for room is one ppoll with waitMask in force (nullptr: the mask as
// it is), up to stallLimit (kNever: no limit).
WriteEnd WriteWaiting(int fd, std::string_view& bytes, Nanos stallLimit, const sigset_t* waitMask);

}  // namespace sneer
