/* The start-up benchmark's reference: the least a program can do to show a line on a terminal.
 * C, and linked with nothing but the C library, so that every millisecond and kilobyte the game
 * takes beyond it is the game's own. It waits for a line before it ends, so that its memory can
 * be read while it runs, as the game's is. */
#include <stdio.h>

int main(void) {
    puts("MEAN SNEER");
    fflush(stdout);
    getchar();
    return 0;
}
