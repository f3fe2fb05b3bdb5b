// The game's tones on the Web Audio API: square waves, each started on the AudioContext's clock
// exactly where the one before it stops, so that a run of tones has no gap and never drifts. The
// game keeps the timing on its own clock and only hands tones over; while the page has no
// running audio (before the first key or click, or with no audio at all) they pass in silence.
'use strict';

// The console's tone timer: steps a second.
const kToneStepsPerSecond = 582.6;
// How far ahead of the context's clock a run of tones begins: room for the first tone to reach
// the device on time, and for the game's late wake-ups within a run.
const kRunLeadSeconds = 0.03;
// A square wave at full scale is loud; the tones are signals, not music.
const kToneGain = 0.15;

// makeContext gives the context to play on; it is called on the first key or click, as browsers
// start audio only then.
function MeanSneerTones(makeContext) {
  let context = null;
  let output = null;
  // The run of tones being scheduled: when it began and how many steps it holds.
  let runStartSeconds = 0;
  let runSteps = 0;
  let runEndSeconds = -1;
  const sounding = new Set();

  // An offline context (a recording) runs once asked to render; a live one once resumed.
  function playing() {
    if (!context) return false;
    return context.state === 'running' ||
        (typeof OfflineAudioContext !== 'undefined' && context instanceof OfflineAudioContext);
  }

  return {
    // The first key or click: make the context, or wake it.
    start() {
      if (!context) {
        try {
          context = makeContext();
          output = context.createGain();
          output.gain.value = kToneGain;
          output.connect(context.destination);
        } catch (error) {
          context = null;
          return;
        }
      }
      if (context.state === 'suspended' && typeof context.resume === 'function' &&
          !(typeof OfflineAudioContext !== 'undefined' && context instanceof OfflineAudioContext)) {
        context.resume().catch(() => {});
      }
    },
    context() { return context; },
    queue(toneHz, steps) {
      if (!playing()) return;
      const now = context.currentTime;
      // A run that has run out (or never began) begins afresh ahead of the clock; within a run
      // every tone starts where the last one stops.
      if (runEndSeconds < now) {
        runStartSeconds = Math.max(now + kRunLeadSeconds, runEndSeconds);
        runSteps = 0;
      }
      const startSeconds = runStartSeconds + runSteps / kToneStepsPerSecond;
      runSteps += steps;
      runEndSeconds = runStartSeconds + runSteps / kToneStepsPerSecond;
      // 0 Hz keeps its time in silence.
      if (toneHz <= 0) return;
      const oscillator = context.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = toneHz;
      oscillator.connect(output);
      oscillator.onended = () => {
        oscillator.disconnect();
        sounding.delete(oscillator);
      };
      sounding.add(oscillator);
      oscillator.start(startSeconds);
      oscillator.stop(runEndSeconds);
    },
    // Every tone is scheduled to stop by itself.
    idle() {},
    stop() {
      for (const oscillator of sounding) {
        try {
          oscillator.stop();
        } catch (error) {
          // Not started yet on an offline context: it then never sounds anyway.
        }
      }
      sounding.clear();
      runEndSeconds = -1;
    },
  };
}
