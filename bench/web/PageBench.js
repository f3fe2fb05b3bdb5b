// The page's benchmarks, each beside a reference measured in the same run: node PageBench.js
// PAGE_DIR. The reference is xterm.js alone in a page that writes one line (and echoes keys).
//   load     navigation start to the whole title frame written and painted, against the
//            reference's one line; median of 15 loads each, taken in turn
//   size     the page's files gzipped (what a server sends compressed), against the reference's
//   latency  key event to the Terminal.write that carries the frame it makes: the colour
//            question's echo of a letter, against the reference's echo; p50 and p99 of 300 keys
//   cpu      the tab's main-thread task time over 10 s, from the protocol's performance
//            metrics: the title screen and standing still in play, against the idle reference
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {pathToFileURL} = require('url');
const {Chromium} = require('../../tests/web/Chromium');

// Wraps Terminal.prototype.write as soon as xterm.js defines Terminal, so that every write's
// time is kept, with the time it was parsed and the next frame painted after it.
const kInstrument = `
  window.__writes = [];
  window.__keys = [];
  window.addEventListener('keydown', (event) => window.__keys.push(event.timeStamp), {capture: true});
  let terminalClass;
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get() { return terminalClass; },
    set(value) {
      terminalClass = value;
      const write = value.prototype.write;
      value.prototype.write = function (data, callback) {
        const entry = {at: performance.now(), size: data.length, painted: 0};
        window.__writes.push(entry);
        return write.call(this, data, () => {
          requestAnimationFrame(() => { entry.painted = performance.now(); });
          if (callback) callback();
        });
      };
    },
  });
`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One tab for every measurement, the game's page and the reference loaded into it in turn: a
// second tab would lie in the background, where the browser throttles timers and paints none.
async function open(browser) {
  const page = await browser.newPage();
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  await page.send('Performance.enable');
  await page.send('Page.addScriptToEvaluateOnNewDocument', {source: kInstrument});
  const evaluate = async (expression) =>
    (await page.send('Runtime.evaluate', {expression, returnByValue: true})).result.value;
  const navigate = async (url) => {
    await page.send('Page.navigate', {url});
    await sleep(50);
  };
  return {page, evaluate, navigate};
}

async function waitFor(evaluate, expression, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await evaluate(expression);
    if (value) return value;
    if (Date.now() > deadline) {
      const screen = await evaluate(`typeof meanSneer === 'object' ? [...Array(25).keys()].map((y) =>
          meanSneer.terminal.buffer.active.getLine(y).translateToString(true)).join('\\n') : 'no page'`);
      throw new Error('timed out: ' + expression + '\n' + screen);
    }
    await sleep(20);
  }
}

const kTitleDone = `(() => {
  if (typeof meanSneer !== 'object') return 0;
  const buffer = meanSneer.terminal.buffer.active;
  const text = (y) => buffer.getLine(y).translateToString(true);
  if (!text(16).includes('Score:') || !text(22).includes('Copyright')) return 0;
  const last = window.__writes.filter((w) => w.painted > 0);
  return last.length ? last[last.length - 1].painted : 0;
})()`;
const kLineDone = `(() => {
  const done = window.__writes.filter((w) => w.painted > 0);
  return done.length ? done[0].painted : 0;
})()`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
}

function gzippedBytes(dir, files) {
  return files.reduce((sum, file) =>
    sum + zlib.gzipSync(fs.readFileSync(path.join(dir, file)), {level: 9}).length, 0);
}

async function key(page, character) {
  const code = character.toUpperCase().charCodeAt(0);
  const base = {key: character, code: 'Key' + character.toUpperCase(), windowsVirtualKeyCode: code};
  await page.send('Input.dispatchKeyEvent', {...base, type: 'keyDown', text: character});
  await page.send('Input.dispatchKeyEvent', {...base, type: 'keyUp'});
}
async function namedKey(page, name, keyCode, text) {
  const base = {key: name, code: name, windowsVirtualKeyCode: keyCode};
  await page.send('Input.dispatchKeyEvent', {...base, type: text ? 'keyDown' : 'rawKeyDown', text});
  await page.send('Input.dispatchKeyEvent', {...base, type: 'keyUp'});
}

// Key event to the first write after it, for each of count letters typed one at a time.
async function latencies(tab, count, before = async () => {}) {
  const result = [];
  for (let i = 0; i < count; i++) {
    await before(i);
    await tab.evaluate('window.__writes.length = 0; window.__keys.length = 0');
    await key(tab.page, 'abcdefghij'[i % 10]);
    const pair = await waitFor(tab.evaluate, `window.__keys.length && window.__writes.length &&
        [window.__keys[0], window.__writes[0].at]`);
    result.push(pair[1] - pair[0]);
  }
  return result;
}

// The main thread's time in tasks of any kind, and in script alone, in seconds so far.
async function busySeconds(page) {
  const {metrics} = await page.send('Performance.getMetrics');
  const value = (name) => metrics.find((m) => m.name === name).value;
  return {tasks: value('TaskDuration'), script: value('ScriptDuration')};
}
async function cpuOver(tab, seconds) {
  const start = await busySeconds(tab.page);
  await sleep(seconds * 1000);
  const end = await busySeconds(tab.page);
  return {tasks: end.tasks - start.tasks, script: end.script - start.script};
}

async function main() {
  const pageDir = path.resolve(process.argv[2] || 'build-web/page');
  // The reference beside the page's own copy of xterm.js, in a folder of its own.
  const refDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mean-sneer-xterm-'));
  for (const file of ['xterm.js', 'xterm.css']) fs.copyFileSync(path.join(pageDir, file), path.join(refDir, file));
  for (const file of ['xterm-line.html', 'xterm-line.js']) fs.copyFileSync(path.join(__dirname, file), path.join(refDir, file));
  const gameUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;
  const refUrl = pathToFileURL(path.join(refDir, 'xterm-line.html')).href;

  const browser = await Chromium.launch({width: 1280, height: 800});
  const rows = [];
  try {
    // Load.
    const tab = await open(browser);
    const game = tab;
    const ref = tab;
    const gameLoads = [];
    const refLoads = [];
    for (let i = 0; i < 15; i++) {
      await tab.navigate(gameUrl);
      gameLoads.push(await waitFor(game.evaluate, kTitleDone));
      await tab.navigate(refUrl);
      refLoads.push(await waitFor(ref.evaluate, kLineDone));
    }
    const gameLoad = median(gameLoads);
    const refLoad = median(refLoads);
    rows.push(['page load to the whole title frame (ms)', gameLoad, refLoad,
               `${(gameLoad / refLoad).toFixed(2)}x (at most 1.5x)`]);

    // Size.
    const gameFiles = fs.readdirSync(pageDir);
    const gameBytes = gzippedBytes(pageDir, gameFiles);
    const refBytes = gzippedBytes(refDir, ['xterm-line.html', 'xterm-line.js', 'xterm.js', 'xterm.css']);
    rows.push(['gzipped bytes of the page', gameBytes, refBytes,
               `${(gameBytes / refBytes).toFixed(2)}x; ${(gameBytes / 1024).toFixed(0)} KB (at most 400 KB)`]);

    // CPU: the idle reference, then the game's title.
    await sleep(500);
    const refCpu = await cpuOver(ref, 10);
    await tab.navigate(gameUrl);
    await waitFor(game.evaluate, kTitleDone);
    await sleep(500);
    const titleCpu = await cpuOver(game, 10);
    rows.push(['tab CPU over 10 s on the title, all tasks (ms)', titleCpu.tasks * 1000, refCpu.tasks * 1000, 'idle reference']);
    rows.push(['tab CPU over 10 s on the title, script (ms)', titleCpu.script * 1000, refCpu.script * 1000, 'idle reference']);

    // Latency, in blocks of 100 keys taken in turn, so that both pages meet the machine's same
    // moments: the reference's echo, and the colour question's, typed in runs of 20, each run
    // then erased, so the answer line never grows long.
    const openQuestion = async () => {
      await tab.navigate(gameUrl);
      await waitFor(game.evaluate, kTitleDone);
      await key(game.page, 'c');
      await waitFor(game.evaluate, `meanSneer.terminal.buffer.active.getLine(23).translateToString().trimEnd() === '?'`);
    };
    const erase = async (i) => {
      if (i % 20 === 0 && i > 0) {
        await namedKey(game.page, 'Escape', 27);
        await sleep(100);
      }
    };
    const gameLatency = [];
    const refLatency = [];
    for (let block = 0; block < 3; block++) {
      await tab.navigate(refUrl);
      await waitFor(ref.evaluate, kLineDone);
      refLatency.push(...await latencies(ref, 100));
      await openQuestion();
      gameLatency.push(...await latencies(game, 100, erase));
    }
    const p99Game = percentile(gameLatency, 99);
    const p99Ref = percentile(refLatency, 99);
    rows.push(['key event to its frame\'s write, p50 (ms)', median(gameLatency), median(refLatency), 'echo reference']);
    rows.push(['key event to its frame\'s write, p99 (ms)', p99Game, p99Ref,
               `${p99Game >= p99Ref ? '+' : ''}${(p99Game - p99Ref).toFixed(2)} ms (at most +2 ms)`]);

    await namedKey(game.page, 'Escape', 27);
    await key(game.page, 'n');
    await namedKey(game.page, 'Enter', 13, '\r');
    await sleep(300);
    await namedKey(game.page, 'Enter', 13, '\r');
    await waitFor(game.evaluate, `meanSneer.terminal.buffer.active.getLine(23).translateToString(true).startsWith('Score:')`);
    await sleep(500);
    const playCpu = await cpuOver(game, 10);
    rows.push(['tab CPU over 10 s standing still in play, all tasks (ms)', playCpu.tasks * 1000, refCpu.tasks * 1000, 'idle reference']);
    rows.push(['tab CPU over 10 s standing still in play, script (ms)', playCpu.script * 1000, refCpu.script * 1000, 'idle reference']);
  } finally {
    await browser.close();
    fs.rmSync(refDir, {recursive: true, force: true});
  }

  const format = (value) => (typeof value === 'number' ? value.toFixed(value >= 1000 ? 0 : 2) : value);
  console.log('| The page | measured | xterm.js alone | |');
  console.log('|---|---:|---:|---|');
  for (const [what, measured, reference, note] of rows) {
    console.log(`| ${what} | ${format(measured)} | ${format(reference)} | ${note} |`);
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
