// The page's tone output: square waves on the Web Audio API, each tone scheduled on the
// AudioContext's clock right where the one before it ends. The console keeps the timing; while
// the page has no running audio the tones pass in silence.
#pragma once

#include "console/ToneOutput.h"

namespace sneer {

class WebAudioToneOutput final : public ToneOutput {
public:
    void queueTone(int toneHz, int steps) override;
    void idle() override;
    void stop() override;
};

}  // namespace sneer
