// Writing a whole byte string to the terminal, for the renderer's frames and the guardian's
// give-back alike.
#pragma once

#include <string_view>

namespace sneer {

// Writes all of bytes to fd, going on after partial writes and interruptions and waiting in the
// kernel while a non-blocking terminal is full. Gives up quietly on an error such as EIO after a
// hang-up: nobody is left to see the output. Allocates nothing and calls only async-signal-safe
// functions, so a freshly forked child may use it.
void WriteAll(int fd, std::string_view bytes);

}  // namespace sneer
