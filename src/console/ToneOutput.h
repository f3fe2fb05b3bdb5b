// The narrow interface through which the console sounds tones. The console keeps the timing on
// its monotonic clock; an output only renders what it is given. Each edge has its own
// (SdlToneOutput, WebAudioToneOutput); SilentToneOutput keeps the timing in silence.
#pragma once

namespace sneer {

inline constexpr double kToneStepsPerSecond = 582.6;
inline constexpr int kStepsPerTick = 33;

class ToneOutput {
public:
    virtual ~ToneOutput() = default;
    // Appends a square wave of toneHz lasting steps timer steps behind what is already queued,
    // without a gap.
    virtual void queueTone(int toneHz, int steps) = 0;
    // Called once the console's timing says every queued tone has ended: the output may go idle.
    virtual void idle() = 0;
    // Stops at once whatever sounds or waits.
    virtual void stop() = 0;
};

class SilentToneOutput final : public ToneOutput {
public:
    void queueTone(int, int) override {}
    void idle() override {}
    void stop() override {}
};

}  // namespace sneer
