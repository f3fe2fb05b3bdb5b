// The front end on a scripted terminal and a fake clock, for headless tests of the title screen,
// the colour question, the line input and the hidden code: keys typed at instants of their own,
// the screen the player saw when each key came, and a random source of fixed fractions.
#pragma once

#include <string>
#include <vector>

#include "console/TextConsole.h"
#include "console/ToneOutput.h"
#include "frontend/StartProgram.h"
#include "play/Game.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedFractions.h"
#include "tests/support/ScriptedTerminal.h"

namespace sneer::testing {

// Forwards to a ScriptedTerminal and keeps, for every batch of keys it hands over, the frame
// that was on the screen when that input came: what the player saw while typing it.
class WatchingTerminal final : public Terminal {
public:
    explicit WatchingTerminal(ScriptedTerminal& inner) : inner_(inner) {}
    void present(const Screen& screen, bool blinkOn) override {
        shown_ = screen;
        inner_.present(screen, blinkOn);
    }
    void readKeys(Nanos deadline, std::vector<KeyPress>& keys) override {
        const std::size_t before = keys.size();
        inner_.readKeys(deadline, keys);
        if (keys.size() > before) seenAtInput.push_back(shown_);
    }
    void bell() override { inner_.bell(); }
    void finish(const Screen& screen) override { inner_.finish(screen); }

    std::vector<Screen> seenAtInput;

private:
    ScriptedTerminal& inner_;
    Screen shown_;
};

struct FrontendRig {
    FakeClock clock;
    ScriptedTerminal terminal{clock};
    WatchingTerminal watcher{terminal};
    SilentToneOutput tones;
    TextConsole console{watcher, clock, tones};
    GameState state;
    // The cycle varies both coordinates of an enemy start, so the placement always finds a cell
    // that is not a wall.
    FixedFractions random{{0.0, 0.2, 0.4, 0.6, 0.8}};
    Game game{state, console, random};

    FrontendRig() { StartProgram(game, clock); }

    // Types each key text's bytes at an instant of its own, 100 ms apart, so that a lone Esc
    // settles before the next key.
    void typeKeys(const std::vector<std::string>& keys) {
        if (next_ < clock.now()) next_ = clock.now();
        for (const std::string& key : keys) {
            next_ += std::chrono::milliseconds(100);
            terminal.typeAt(next_, key);
        }
    }

private:
    Nanos next_ = clock.now();
};

// Terminal bytes of the keys the line editor knows, as an xterm sends them.
namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\x7f";
inline const std::string kEsc = "\x1b";
inline const std::string kCtrlC = "\x03";
inline const std::string kLeft = "\x1b[D";
inline const std::string kRight = "\x1b[C";
inline const std::string kUp = "\x1b[A";
inline const std::string kHome = "\x1b[H";
inline const std::string kEnd = "\x1b[F";
inline const std::string kInsert = "\x1b[2~";
inline const std::string kDelete = "\x1b[3~";
inline const std::string kF1 = "\x1bOP";
}  // namespace keys

}  // namespace sneer::testing
