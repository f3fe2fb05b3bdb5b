// The page benchmarks of `make bench`, in headless chromium: the game's page and the references
// it is held to, all served gzipped from one local static server and measured in the same run. Prints its figures as lines "name value" for the bench's table.
//   load:    navigation to the whole title frame on screen, against the xterm.js-only page
//            (reference/index.html) to its one line, in fresh tabs taken in turn, cache off, the
//            ratio the median of each round's;
//   size:    the bytes the network took for each of those loads (gzipped bodies and headers);
//   latency: key event to the Terminal.write call that carries the answer, in a game standing
//            in the hidden mode, against reference/echo.html, key by key in turn;
//   pace:    a standing turn (from one key wait's start to the next) in the hidden mode, with the
//            tab in front and with another tab in front of it, from http and from file://; and
//            the turns begun in the second after the page was frozen for 3 s;
//   cpu:     the main thread's task time over the same 10 s on the title, on the title after a
//            key it ignores (from 5 s after it, once the silent audio has gone to sleep),
//            standing still in a game and on the idle xterm.js-only page, from
//            Performance.getMetrics; and the CPU time of all the browser's processes, each page
//            having a browser of its own, from /proc.
// Every page runs in a browser of its own, so that none is a background tab.
// Usage: node PageBench.js GAME_PAGE_DIR [XTERM_PACKAGE_DIR]
'use strict';

const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');
const {Chromium} = require('../../tests/web/Chromium');
const {PageRig} = require('../../tests/web/PageRig');
const {StartStaticServer} = require('../../tests/web/StaticServer');

const kLoads = 21;
const kKeys = 200;
const kCpuWindowMs = 10000;
const kPaceTurns = 20;
// A key wait asks for most of the turn's 400 ms; the board delay for 20 ms.
const kKeyWaitMinMs = 200;
// The hidden mode's code word and start level: a game at level 1 without enemies or dollars,
// whose score line begins with the player's cell, "2 2".
const kHiddenGame = 'goldbug1';
const kProbe = fs.readFileSync(path.join(__dirname, 'PageProbe.js'), 'utf8');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function Percentile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// A page in a tab of its own, the probe in it before the page's scripts, awaiting the rows
// awaited (or none); the bytes the network took for it counted from the protocol's events.
async function OpenPage(browser, url, awaited = null) {
  const rig = new PageRig(browser);
  rig.page = await browser.newPage();
  rig.transferred = 0;
  rig.decoded = 0;
  browser.onEvent((method, params, sessionId) => {
    if (sessionId !== rig.page.sessionId) return;
    if (method === 'Network.loadingFinished') rig.transferred += params.encodedDataLength;
    if (method === 'Network.dataReceived') rig.decoded += params.dataLength;
  });
  await rig.page.send('Runtime.enable');
  await rig.page.send('Page.enable');
  await rig.page.send('Network.enable');
  await rig.page.send('Network.setCacheDisabled', {cacheDisabled: true});
  await rig.page.send('Page.addScriptToEvaluateOnNewDocument',
                      {source: `window.__benchAwaited = ${JSON.stringify(awaited)};\n${kProbe}`});
  await rig.page.send('Page.navigate', {url});
  await rig.waitFor('typeof meanSneer === "object" && meanSneer.terminal !== undefined', `${url} to start`);
  return rig;
}

async function ClosePage(browser, rig) {
  await browser.send('Target.closeTarget', {targetId: rig.page.targetId});
}

// The rows once the screen has stood unchanged for a second: the whole frame the page settles on.
async function SettledRows(rig) {
  let last = '';
  let since = Date.now();
  await rig.waitFor(async () => {
    const rows = (await rig.rows()).join('\n');
    if (rows !== last) {
      last = rows;
      since = Date.now();
    }
    return rows.trim() !== '' && Date.now() - since >= 1000;
  }, 'the screen to settle');
  return last.split('\n');
}

async function Loads(browser, gameUrl, referenceUrl, out) {
  const probe = await OpenPage(browser, gameUrl);
  const title = await SettledRows(probe);
  await ClosePage(browser, probe);
  const pages = [['game', gameUrl, title], ['reference', referenceUrl, ['xterm.js']]];
  const shown = {game: [], reference: []};
  for (let round = 0; round < kLoads; round++) {
    for (const [name, url, awaited] of pages) {
      const rig = await OpenPage(browser, url, awaited);
      await rig.waitFor('__benchProbe.frameShownMs !== null', `${name}: the whole frame`);
      await rig.waitFor('document.readyState === "complete"', `${name}: the load to end`);
      shown[name].push(await rig.evaluate('__benchProbe.frameShownMs'));
      if (round === 0) {
        out(`size_${name}_bytes`, rig.transferred);
        out(`size_${name}_decoded_bytes`, rig.decoded);
        out(`isolated_${name}`, await rig.evaluate('crossOriginIsolated'));
      }
      await ClosePage(browser, rig);
    }
  }
  // The ratio is taken round by round, where both pages met the same load of the machine.
  out('load_ratio_median', Median(shown.game.map((ms, round) => ms / shown.reference[round])).toFixed(3));
  out('load_loads', kLoads);
  for (const name of ['game', 'reference']) {
    out(`load_${name}_median_ms`, Median(shown[name]).toFixed(1));
    out(`load_${name}_min_ms`, Math.min(...shown[name]).toFixed(1));
    out(`load_${name}_max_ms`, Math.max(...shown[name]).toFixed(1));
  }
  return title;
}

// The hidden mode's score line, its spaces squeezed out: "22Score:..." at the start.
async function EnterHiddenGame(rig) {
  await rig.type(kHiddenGame);
  await rig.key('Enter');
  await rig.waitFor(async () => (await rig.rows())[23].replace(/ /g, '').startsWith('22Score:'),
                    'a game in the hidden mode');
  await sleep(500);
}

// One key and the time to the write that answered it; null when none came within a second.
// Each key is typed 30 ms after the last answer, once the game's 20 ms board delay is over, so
// that the game is in its key wait.
async function KeyToWrite(rig, key) {
  await sleep(30);
  await rig.type(key);
  return rig.evaluate('__benchProbe.answer(1000)', {awaitPromise: true});
}

async function Latency(game, echo, out) {
  const times = {game: [], echo: []};
  for (let i = 0; i < kKeys; i++) {
    const key = i % 2 === 0 ? '6' : '4';
    for (const [name, rig] of [['echo', echo], ['game', game]]) {
      const ms = await KeyToWrite(rig, key);
      if (ms !== null) times[name].push(ms);
    }
  }
  for (const [name, ms] of Object.entries(times)) {
    out(`latency_${name}_answered`, ms.length);
    if (ms.length === 0) continue;
    out(`latency_${name}_median_ms`, Median(ms).toFixed(3));
    out(`latency_${name}_p99_ms`, Percentile(ms, 0.99).toFixed(3));
    out(`latency_${name}_max_ms`, Math.max(...ms).toFixed(3));
  }
  out('latency_keys', kKeys);
}

// The mean standing turn over the next kPaceTurns turns: the span from the first key wait's
// start to the last one's, over the turns between.
async function StandingTurnMs(rig) {
  await rig.evaluate('__benchProbe.waits.length = 0');
  const starts = async () => (await rig.evaluate('__benchProbe.waits'))
      .filter(([, timeoutMs]) => timeoutMs >= kKeyWaitMinMs).map(([startMs]) => startMs);
  await rig.waitFor(async () => (await starts()).length > kPaceTurns, 'the standing turns', 120000);
  const begun = (await starts()).slice(0, kPaceTurns + 1);
  return (begun[kPaceTurns] - begun[0]) / kPaceTurns;
}

async function Pace(browser, where, url, out) {
  const rig = await OpenPage(browser, url);
  await rig.waitForRow(17, ' '.repeat(19) + 'Score:  0');
  await EnterHiddenGame(rig);
  out(`pace_${where}_worker`, await rig.evaluate('meanSneer.wakeTimer.onWorker()'));
  out(`pace_${where}_visible_ms`, (await StandingTurnMs(rig)).toFixed(2));
  const other = await browser.newPage();
  await browser.send('Target.activateTarget', {targetId: other.targetId});
  await rig.waitFor('document.visibilityState === "hidden"', 'the tab to be hidden');
  out(`pace_${where}_hidden_ms`, (await StandingTurnMs(rig)).toFixed(2));
  await browser.send('Target.closeTarget', {targetId: other.targetId});
  await browser.send('Target.activateTarget', {targetId: rig.page.targetId});
  await rig.waitFor('document.visibilityState === "visible"', 'the tab in front again');
  if (where === 'http') {
    // Frozen, the page runs nothing; once thawed it takes up the pace again, its missed turns
    // not caught up.
    const frozenMs = await rig.evaluate('performance.now()');
    await rig.page.send('Page.setWebLifecycleState', {state: 'frozen'});
    await sleep(3000);
    await rig.page.send('Page.setWebLifecycleState', {state: 'active'});
    await sleep(1000);
    const thawedMs = await rig.evaluate('performance.now()');
    const waits = await rig.evaluate('__benchProbe.waits');
    out('pace_thawed_turns', waits.filter(([startMs, timeoutMs]) => timeoutMs >= kKeyWaitMinMs &&
                                           startMs > frozenMs + 2500).length);
    out('pace_thawed_window_ms', (thawedMs - frozenMs - 3000).toFixed(0));
  }
  await ClosePage(browser, rig);
}

// The CPU time, in ms, of every process of a browser: its process group's, from /proc.
function BrowserCpuMs(browser) {
  const kTicksPerSecond = 100;
  let ticks = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (error) {
      continue;  // The process has ended.
    }
    // The fields after the command's name, which may hold spaces, in its parentheses.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) !== browser.child.pid) continue;
    ticks += Number(fields[11]) + Number(fields[12]);
  }
  return ticks * 1000 / kTicksPerSecond;
}

async function Metrics(rig) {
  const {metrics} = await rig.page.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map(({name, value}) => [name, value]));
}

// Task time of the main thread, without the protocol's own commands, over the same window for
// every page.
async function Cpu(rigs, out) {
  for (const rig of Object.values(rigs)) await rig.page.send('Performance.enable');
  await sleep(1000);
  const before = {};
  const browserBefore = {};
  for (const [name, rig] of Object.entries(rigs)) {
    before[name] = await Metrics(rig);
    browserBefore[name] = BrowserCpuMs(rig.browser);
  }
  await sleep(kCpuWindowMs);
  for (const [name, rig] of Object.entries(rigs)) {
    out(`cpu_${name}_browser_ms`, (BrowserCpuMs(rig.browser) - browserBefore[name]).toFixed(0));
    const after = await Metrics(rig);
    const delta = (metric) => (after[metric] - before[name][metric]) * 1000;
    out(`cpu_${name}_task_ms`, (delta('TaskDuration') - delta('DevToolsCommandDuration')).toFixed(2));
    out(`cpu_${name}_script_ms`, delta('ScriptDuration').toFixed(2));
    out(`cpu_${name}_devtools_ms`, delta('DevToolsCommandDuration').toFixed(2));
    out(`cpu_${name}_thread_ms`, delta('ThreadTime').toFixed(2));
    out(`cpu_${name}_process_ms`, delta('ProcessTime').toFixed(2));
  }
  out('cpu_window_ms', kCpuWindowMs);
}

async function main() {
  const [pageDir, xtermDir = path.join(__dirname, '../../node_modules/@xterm/xterm')] =
      process.argv.slice(2);
  if (!pageDir) {
    console.error('usage: node PageBench.js GAME_PAGE_DIR [XTERM_PACKAGE_DIR]');
    process.exit(2);
  }
  // Cross-origin isolated (COOP and COEP), which changes nothing the pages do but gives
  // performance.now() its fine resolution (5 us, not 100 us), finer than the latencies it times.
  const {server, origin} = await StartStaticServer({
    '/game/': [pageDir],
    '/reference/': [path.join(__dirname, 'reference'), path.join(xtermDir, 'lib'), path.join(xtermDir, 'css')],
  }, {gzip: true, headers: {'Cross-Origin-Opener-Policy': 'same-origin',
                            'Cross-Origin-Embedder-Policy': 'require-corp'}});
  const gameUrl = `${origin}/game/index.html`;
  const referenceUrl = `${origin}/reference/index.html`;
  const out = (name, value) => console.log(`${name} ${value}`);
  const browsers = [];
  const launch = async () => {
    const browser = await Chromium.launch();
    browsers.push(browser);
    return browser;
  };
  try {
    console.error('  page load and size');
    const title = await Loads(await launch(), gameUrl, referenceUrl, out);
    console.error('  key latency');
    const game = await OpenPage(await launch(), gameUrl, title);
    await game.waitFor('__benchProbe.frameShownMs !== null', 'the title');
    await EnterHiddenGame(game);
    const echo = await OpenPage(await launch(), `${origin}/reference/echo.html`);
    await Latency(game, echo, out);
    console.error('  standing turn, in front and hidden');
    const paceBrowser = await launch();
    await Pace(paceBrowser, 'http', gameUrl, out);
    await Pace(paceBrowser, 'file', pathToFileURL(path.join(pageDir, 'index.html')).href, out);
    console.error('  CPU over 10 s');
    const onTitle = await OpenPage(await launch(), gameUrl, title);
    await onTitle.waitFor('__benchProbe.frameShownMs !== null', 'the title');
    const keyed = await OpenPage(await launch(), gameUrl, title);
    await keyed.waitFor('__benchProbe.frameShownMs !== null', 'the title');
    await keyed.type('x');
    await sleep(4000);
    const idle = await OpenPage(await launch(), referenceUrl, ['xterm.js']);
    await idle.waitFor('__benchProbe.frameShownMs !== null', 'the line');
    await Cpu({title: onTitle, keyed, standing: game, idle}, out);
    out('cpu_keyed_audio', await keyed.evaluate('String(meanSneer.tones.context()?.state)'));
  } finally {
    for (const browser of browsers) await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
