// A small program on the real terminal for end-to-end tests of the console's terminal side: it
// draws a few coloured lines, then shows the codes of every key typed on row 25 until "q" ends
// it through EndProgram. It ends on a signal or on end of input as the game does.
#include <string>

#include "app/RunOnTerminal.h"
#include "console/TextConsole.h"

namespace {

// "Key: 0 72" for the key text "\0H": each byte's code in decimal.
std::string KeyCodes(const std::string& key) {
    std::string text = "Key:";
    for (char c : key) text += " " + std::to_string(static_cast<unsigned char>(c));
    return text;
}

void DrawIntro(sneer::TextConsole& console) {
    console.SetTextWidth(80);
    console.SetColour(12, 0);
    console.ClearScreen();
    console.PrintLine("console-probe");
    console.SetColour(14, 1);
    console.PrintLine("yellow on blue");
    console.SetColour(10, 0);
    console.PrintLine("light green on black");
    console.SetColour(7, 0);
    console.PrintLine("Type keys; q ends.");
}

void RunProbe(sneer::TextConsole& console, sneer::Clock&) {
    DrawIntro(console);
    for (;;) {
        const std::string key = console.WaitAnyKey();
        if (key == "q") {
            console.EndProgram();
            return;
        }
        // Bright white on red, so that colours left behind at the end would show.
        console.SetColour(15, 4);
        console.MoveCursor(25, 1);
        std::string line = KeyCodes(key);
        console.PrintText(line + std::string(40 - line.size() % 40, ' '));
        console.MoveCursor(25, static_cast<int>(line.size()) + 1);
    }
}

}  // namespace

int main() { return sneer::RunOnTerminal("console-probe", sneer::Sound::Silent, RunProbe); }
