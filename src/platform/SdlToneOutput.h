// The real tone output: exact square waves through SDL2's audio subsystem, 48 kHz mono 16-bit.
// All SDL work happens on one background thread, so neither start-up nor the game ever waits for
// the sound device; without one the tones pass in silence and nothing is printed.
// Units: tone lengths in timer steps (582.6 per second) and in samples (48 000 per second).
#pragma once

#include <memory>

#include "console/ToneOutput.h"

namespace sneer {

inline constexpr int kToneSampleRateHz = 48000;

// The samples a run of tones ends on after runSteps timer steps from its start, rounded down. A
// tone lasts from the previous tone's end to its own, so the fractional samples carry over and a
// run never drifts from the timer.
long long ToneRunEndSample(long long runSteps);

class SdlToneOutput final : public ToneOutput {
public:
    // Returns at once; the sound device is opened on the background thread when a run of tones
    // begins.
    SdlToneOutput();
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

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace sneer
