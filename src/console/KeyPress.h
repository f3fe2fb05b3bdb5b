// One key as the terminal read it: the PC key text that PollKey returns, and, for a key that came
// as Esc before another key, that other key as well.
#pragma once

#include <string>

namespace sneer {

struct KeyPress {
    // The PC key text (one character, or code 0 and a scan code).
    std::string text;
    // For a key that arrived as Esc before another key (how terminals send Alt with it): the key
    // text of that other key, Shift kept, which the PC's Alt scan codes drop (Esc before N is
    // Alt+n with afterEsc "N"). A multiplexer passes Esc and a key typed within its escape wait in
    // one write, which reads the same; the line editor takes such a key as Esc and that key.
    // Empty for every other key.
    std::string afterEsc;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace sneer
