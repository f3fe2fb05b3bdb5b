// The console's parts kept out of its public header: the tone queue and the key decoder, shared
// by the console's two source files.
#pragma once

#include "console/KeyDecoder.h"
#include "console/TextConsole.h"
#include "console/ToneQueue.h"

namespace sneer {

struct TextConsole::Parts {
    explicit Parts(ToneOutput& toneOutput) : tones(toneOutput) {}
    ToneQueue tones;
    KeyDecoder decoder;
};

}  // namespace sneer
