// The real tone output: exact square waves through SDL2's audio subsystem, 48 kHz mono 16-bit.
// All SDL work happens on one background thread, started with the first tone, which also loads
// SDL itself then, so neither start-up nor the game ever waits for the library or the sound
// device; without either the tones pass in silence and nothing is printed.
// Units: tone lengths in timer steps (582.6 per second) and in samples (48 000 per second).
#pragma once

#include <chrono>
#include <memory>

#include "console/ToneOutput.h"

namespace sneer {

inline constexpr int kToneSampleRateHz = 48000;

// The samples a run of tones ends on after runSteps timer steps from its start, rounded down. A
// tone lasts from the previous tone's end to its own, so the fractional samples carry over and a
// run never drifts from the timer.
long long ToneRunEndSample(long long runSteps);

// The shared libraries the output loads, by the names the dynamic loader looks them up under.
// SDL is the sound; ALSA only has its error printing silenced, so without it SDL still plays.
struct SoundLibraries {
    const char* sdl = "libSDL2-2.0.so.0";
    const char* alsa = "libasound.so.2";
};

class SdlToneOutput final : public ToneOutput {
public:
    // Returns at once; the background thread starts with the first tone, and loads the
    // libraries and opens the sound device when a run of tones begins.
    explicit SdlToneOutput(SoundLibraries libraries = {});
    // Stops, closes the device, shuts SDL's audio down and joins the background thread.
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void queueTone(int toneHz, int steps) override;
    void idle() override;
    void stop() override;

    // How many attempts to open the sound device have finished, and whether one is open now:
    // for tests and diagnostics, which cannot otherwise tell when the background thread is done.
    long finishedOpenAttempts() const;
    bool deviceOpen() const;
    // When the device took the first samples of the latest run that has begun sounding, for the
    // benchmark of how late a run is heard; the clock's epoch if none has.
    std::chrono::steady_clock::time_point latestRunHeardAt() const;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace sneer
