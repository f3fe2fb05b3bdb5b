// The start-up benchmark's C++ reference: a program of the game's link shape (the C++ library,
// libm and libgcc_s, libtinfo and the C library) that reads its terminal's entry with setupterm,
// as the game does, and prints one line with the C++ library's stream. What the game takes
// beyond it is the game's own work; what it takes beyond the C program is also the loader's.
// It waits for a line before it ends, so that its memory can be read while it runs.
#include <term.h>

#include <iostream>
#include <string>

int main() {
    int error = 0;
    setupterm(nullptr, 1, &error);
    std::cout << "MEAN SNEER" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
