// The page's tone output, through Module.page.tones: queue(toneHz, steps), idle() and stop().
#include "web/WebAudioToneOutput.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, PageQueueTone, (int toneHz, int steps), { Module.page.tones.queue(toneHz, steps); });
EM_JS(void, PageTonesIdle, (), { Module.page.tones.idle(); });
EM_JS(void, PageTonesStop, (), { Module.page.tones.stop(); });
// clang-format on

namespace sneer {

void WebAudioToneOutput::queueTone(int toneHz, int steps) { PageQueueTone(toneHz, steps); }

void WebAudioToneOutput::idle() { PageTonesIdle(); }

void WebAudioToneOutput::stop() { PageTonesStop(); }

}  // namespace sneer
