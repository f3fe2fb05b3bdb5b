// The console's parts kept out of its public header: the tone queue, shared by the console's two
// source files.
#pragma once

#include "console/TextConsole.h"
#include "console/ToneQueue.h"

namespace sneer {

struct TextConsole::Parts {
    explicit Parts(ToneOutput& toneOutput) : tones(toneOutput) {}
    ToneQueue tones;
};

}  // namespace sneer
