// The console's time-bound side: the key queue fed with the keys the terminal hands over, the
// waits that draw the screen and then sleep in the terminal's readKeys,
// the software blink, the tones, and the end.
// Instants are on the console's monotonic clock.
#include <algorithm>
#include <vector>

#include "console/TextConsole.h"

#include "console/Clock.h"
#include "console/Terminal.h"
#include "console/TextConsoleParts.h"

namespace sneer {

namespace {

// Blinking cells are shown for 250 ms and hidden for 250 ms, about 2 Hz as a PC screen blinks.
constexpr Nanos kBlinkHalfPeriod = std::chrono::milliseconds(250);

// The blink phase follows the clock, so every wait agrees on it without keeping state.
bool BlinkOn(Nanos now) { return (now / kBlinkHalfPeriod) % 2 == 0; }

Nanos NextBlinkToggle(Nanos now) { return (now / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod; }

// The instant timeout after now, or kNever when that lies beyond the clock's range.
Nanos After(Nanos now, Nanos timeout) {
    if (timeout <= Nanos::zero()) return now;
    return timeout >= kNever - now ? kNever : now + timeout;
}

}  // namespace

void TextConsole::pumpInput(Nanos deadline) {
    std::vector<KeyPress> keys;
    terminal_.readKeys(deadline, keys);
    for (KeyPress& key : keys)
        if (keys_.size() < kKeyQueueSize) keys_.push_back(std::move(key));
}

std::string TextConsole::PollKey() {
    if (ended_) return "";
    Nanos now = clock_.now();
    parts_->tones.update(now);
    pumpInput(now);
    return takeKey().text;
}

void TextConsole::waitUntil(Nanos deadline, bool stopOnKey, bool gameTime) {
    if (ended_) return;
    const Nanos heldBefore = terminal_.timeHeld();
    const Nanos asked = deadline;
    for (;;) {
        // A hold of the terminal (its screen could not be seen) stops the game's clock: a turn,
        // a key wait or a board delay ends as much later. The tones' own timer ran on meanwhile,
        // so a wait for the tone queue keeps its instant.
        if (gameTime) deadline = After(asked, terminal_.timeHeld() - heldBefore);
        Nanos now = clock_.now();
        // What was written must be in view for the whole wait, so a frame goes out before every
        // sleep; it carries only what changed, and after a resize or a blink toggle it brings
        // the terminal up to date.
        terminal_.present(screen_, BlinkOn(now));
        parts_->tones.update(now);
        if (stopOnKey && !keys_.empty()) return;
        if (now >= deadline) return;
        // Sleep until the first thing that needs the console: the wait's end, the tone output to
        // idle, or the blink to toggle. A lone Esc to settle is the terminal's own wake.
        Nanos wake = std::min(deadline, parts_->tones.nextEvent());
        if (anyCellBlinks()) wake = std::min(wake, NextBlinkToggle(now));
        pumpInput(wake);
    }
}

KeyPress TextConsole::takeKey() {
    if (keys_.empty()) return {};
    KeyPress key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

std::string TextConsole::WaitKeyFor(Nanos timeout) {
    if (ended_) return "";
    waitUntil(After(clock_.now(), timeout), true, true);
    return takeKey().text;
}

std::string TextConsole::WaitAnyKey() { return WaitKeyPress().text; }

KeyPress TextConsole::WaitKeyPress() {
    if (ended_) return {};
    waitUntil(kNever, true, true);
    return takeKey();
}

void TextConsole::Idle(Nanos duration) {
    if (ended_) return;
    waitUntil(After(clock_.now(), duration), false, true);
}

void TextConsole::PlayTone(int toneHz, int ticks) {
    if (ended_) return;
    if (ticks < 1) return;  // no length, no tone, nothing to wait for
    // Keys typed while the tones hold the game up stay queued for later.
    waitUntil(parts_->tones.readyAt(clock_.now()), false, false);
    parts_->tones.queue(toneHz, ticks, clock_.now());
}

void TextConsole::Beep() {
    if (ended_) return;
    terminal_.bell();
}

void TextConsole::EndProgram() {
    if (ended_) return;
    parts_->tones.stop();
    terminal_.finish(screen_);
    ended_ = true;
}

}  // namespace sneer
