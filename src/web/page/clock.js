// The page's wake-ups: the game's waits end on a dedicated worker's timers, which a browser does
// not throttle in a background tab, where it holds the page's own timers to one wake a second
// (a standing turn, a board delay and a key wait, would take two seconds instead of 420 ms).
// The worker is made from a blob: URL, as a page opened from file:// may not start one from a
// file; where no worker can start, the page's own timers stand in.
'use strict';

// The worker's whole script: a timer per request, its id posted back when it fires.
function MeanSneerClockWorker() {
  const timers = new Map();
  self.onmessage = (event) => {
    const {id, delayMs} = event.data;
    if (delayMs === null) {
      clearTimeout(timers.get(id));
      timers.delete(id);
      return;
    }
    timers.set(id, setTimeout(() => {
      timers.delete(id);
      self.postMessage(id);
    }, delayMs));
  };
}

function MeanSneerWakeTimer() {
  const waiting = new Map();
  let nextId = 1;
  let worker = null;
  try {
    const source = '(' + MeanSneerClockWorker.toString() + ')();';
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const wake = waiting.get(event.data);
      waiting.delete(event.data);
      if (wake) wake();
    };
    worker.onerror = () => {
      // A worker that failed after it was made hands its waits back to the page's timers, each
      // woken at once: the game's waits look at the clock again and sleep on what is left.
      worker = null;
      for (const wake of waiting.values()) setTimeout(wake, 0);
      waiting.clear();
    };
  } catch (error) {
    worker = null;
  }
  return {
    // Calls wake once delayMs have passed; returns what cancel takes.
    after(delayMs, wake) {
      if (!worker) return {timer: setTimeout(wake, delayMs)};
      const id = nextId++;
      waiting.set(id, wake);
      worker.postMessage({id, delayMs});
      return {id};
    },
    cancel(handle) {
      if (handle.timer !== undefined) {
        clearTimeout(handle.timer);
      } else if (waiting.delete(handle.id) && worker) {
        worker.postMessage({id: handle.id, delayMs: null});
      }
    },
    // Whether the waits run on the worker (for whoever scripts the page).
    onWorker() { return worker !== null; },
  };
}
