// Runs in the measured page before any of its own scripts (the benchmarks inject it): it catches
// the page's terminal as the page hands it out (window.meanSneer = {terminal}) and notes, on the
// page's own clock (milliseconds since the navigation began), when the awaited frame is first on
// screen, when each key event arrives, and when the next Terminal.write after it is called.
// window.__benchAwaited, set just before, holds the awaited frame's rows (trailing spaces dropped).
// It also notes when each of the game's waits for input begins, and for how long it was asked,
// by wrapping the page object the page hands to the game's module.
'use strict';

(() => {
  const probe = {
    frameShownMs: null,  // the first render that showed the awaited frame
    keyMs: null,         // the last key event
    answerMs: null,      // the first non-empty write after it
    answered: null,      // resolves the promise answer() returned
    waits: [],           // [start ms, timeout ms] of every wait for input, the latest 1000
  };
  window.__benchProbe = probe;

  function showsAwaited(terminal) {
    const awaited = window.__benchAwaited;
    if (!Array.isArray(awaited)) return false;
    const buffer = terminal.buffer.active;
    for (let y = 0; y < terminal.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      // The game writes its blanks, which translateToString does not trim.
      const text = line ? line.translateToString(true).replace(/\s+$/, '') : '';
      if (text !== (awaited[y] || '')) return false;
    }
    return true;
  }

  function watch(terminal) {
    // xterm.js fires onRender once the rows it changed are in the DOM, in the animation frame
    // that paints them.
    terminal.onRender(() => {
      if (probe.frameShownMs === null && showsAwaited(terminal)) probe.frameShownMs = performance.now();
    });
    const write = terminal.write.bind(terminal);
    terminal.write = (data, callback) => {
      if (probe.keyMs !== null && probe.answerMs === null && data.length > 0) {
        probe.answerMs = performance.now();
        if (probe.answered) probe.answered();
      }
      return write(data, callback);
    };
  }

  // The key event's own time stamp, taken when the browser made it, so that a main thread
  // busy when the key came counts too. First in the window's capture phase, before the terminal.
  window.addEventListener('keydown', (event) => {
    probe.keyMs = event.timeStamp;
    probe.answerMs = null;
  }, {capture: true});

  // Milliseconds from the last key event to the write that answered it, or null when none came
  // within timeoutMs.
  probe.answer = (timeoutMs) => new Promise((resolve) => {
    let timer = null;
    const done = () => {
      clearTimeout(timer);
      probe.answered = null;
      resolve(probe.answerMs === null ? null : probe.answerMs - probe.keyMs);
    };
    if (probe.answerMs !== null) return done();
    probe.answered = done;
    timer = setTimeout(done, timeoutMs);
  });

  function watchWaits(page) {
    const waitForKeys = page.waitForKeys.bind(page);
    page.waitForKeys = (timeoutMs) => {
      probe.waits.push([performance.now(), timeoutMs]);
      if (probe.waits.length > 1000) probe.waits.shift();
      return waitForKeys(timeoutMs);
    };
  }

  // The game's module factory, as its script declares it; each start of a game passes through.
  let factory;
  Object.defineProperty(window, 'MeanSneer', {
    configurable: true,
    get: () => factory && ((options) => {
      if (options && options.page) watchWaits(options.page);
      return factory(options);
    }),
    set: (value) => { factory = value; },
  });

  let handedOut;
  Object.defineProperty(window, 'meanSneer', {
    configurable: true,
    get: () => handedOut,
    set: (value) => {
      handedOut = value;
      if (value && value.terminal) watch(value.terminal);
    },
  });
})();
