// The game's tones on the Web Audio API: square waves, each started on the AudioContext's clock
// exactly where the one before it stops, so that a run of tones has no gap and never drifts. The
// game keeps the timing on its own clock and only hands tones over; while the page has no
// running audio (before the first key or click, or with no audio at all) they pass in silence.
// A context left running costs the browser's audio thread CPU even in silence, so it is
// suspended once nothing has sounded for a few seconds, and woken by the next tone.
'use strict';

// The console's tone timer: steps a second.
const kToneStepsPerSecond = 582.6;
// How far ahead of the context's clock a run of tones begins: room for the first tone to reach
// the device on time, and for the game's late wake-ups within a run.
const kRunLeadSeconds = 0.03;
// A square wave at full scale is loud; the tones are signals, not music.
const kToneGain = 0.15;
// How long the context runs on in silence before it is suspended.
const kSleepAfterSilenceMs = 3000;
// Tones handed over while the context wakes are kept for it; those of a context that has not
// woken within this time (the browser holds its audio back) pass in silence, as without audio.
const kWakeGiveUpMs = 2000;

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
  // A live context's sleep: asleep once suspended by silence; waking while resume() has not
  // answered; the tones handed over meanwhile, each with the page's time it came.
  let asleep = false;
  let waking = false;
  let pending = [];
  let sleepTimer = null;

  // An offline context (a recording) runs once asked to render and never sleeps.
  function offline() {
    return typeof OfflineAudioContext !== 'undefined' && context instanceof OfflineAudioContext;
  }

  // Schedules a tone on the context's clock; lateMs is how long ago the game handed it over,
  // taken off the first tone's lead, so that a tone kept through a wake sounds when it would
  // have on a running context (resume() permitting).
  function schedule(toneHz, steps, lateMs) {
    const now = context.currentTime;
    // A run that has run out (or never began) begins afresh ahead of the clock; within a run
    // every tone starts where the last one stops.
    if (runEndSeconds < now) {
      runStartSeconds = Math.max(now + Math.max(0, kRunLeadSeconds - lateMs / 1000), runEndSeconds);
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
  }

  // Suspends the context once the last tone has been silent for kSleepAfterSilenceMs.
  function sleepLater() {
    if (!context || offline() || typeof context.suspend !== 'function') return;
    clearTimeout(sleepTimer);
    const soundingMs = Math.max(0, (runEndSeconds - context.currentTime) * 1000);
    sleepTimer = setTimeout(() => {
      sleepTimer = null;
      if (waking || pending.length > 0 || asleep) return;
      if (context.currentTime < runEndSeconds) {
        sleepLater();
        return;
      }
      asleep = true;
      context.suspend().catch(() => {});
    }, soundingMs + kSleepAfterSilenceMs);
  }

  // Resumes the context for the tones kept meanwhile, which then start as one run.
  function wake() {
    if (waking) return;
    waking = true;
    asleep = false;
    clearTimeout(sleepTimer);
    context.resume().then(() => {
      waking = false;
      const kept = pending;
      pending = [];
      if (kept.length === 0) return;
      const lateMs = performance.now() - kept[0].atMs;
      for (const tone of kept) schedule(tone.toneHz, tone.steps, lateMs);
      sleepLater();
    }, () => {
      waking = false;
      pending = [];
    });
  }

  return {
    // The first key or click: make the context, or let it start. Later keys leave a sleeping
    // context asleep; only a tone wakes it.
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
        if (context.state === 'suspended' && typeof context.resume === 'function' && !offline()) {
          context.resume().catch(() => {});
        }
        sleepLater();
      }
    },
    context() { return context; },
    queue(toneHz, steps) {
      if (!context) return;
      if (offline() || (!asleep && !waking && context.state === 'running')) {
        schedule(toneHz, steps, 0);
        sleepLater();
        return;
      }
      const nowMs = performance.now();
      if (pending.length > 0 && nowMs - pending[0].atMs > kWakeGiveUpMs) pending = [];
      pending.push({toneHz, steps, atMs: nowMs});
      wake();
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
      pending = [];
      runEndSeconds = -1;
      sleepLater();
    },
  };
}
