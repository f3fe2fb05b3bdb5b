// The game's page in a browser, as the page tests and benchmarks drive it: headless chromium
// over the DevTools protocol, firefox-esr over WebDriver BiDi or WebKitGTK over WebDriver
// (engine 'chromium', 'firefox', 'webkit'). Opened from file://, keys typed through the
// protocol's input events (as a keyboard types them), the screen read back from the page's
// terminal, every console error and every securitypolicyviolation event collected. Waits poll
// with a deadline and print the screen when they fail. Coordinates: terminal rows and columns
// counted from 1.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {pathToFileURL} = require('url');
const {Chromium} = require('./Chromium');
const {Firefox} = require('./Firefox');
const {WebKit} = require('./WebKit');

const kWaitMs = 20000;

// What each key sends as a DevTools key event: the DOM key and code, the Windows key code, and
// the text it types.
const kKeys = {
  Enter: {key: 'Enter', code: 'Enter', keyCode: 13, text: '\r'},
  Backspace: {key: 'Backspace', code: 'Backspace', keyCode: 8},
  Delete: {key: 'Delete', code: 'Delete', keyCode: 46},
  Insert: {key: 'Insert', code: 'Insert', keyCode: 45},
  Home: {key: 'Home', code: 'Home', keyCode: 36},
  End: {key: 'End', code: 'End', keyCode: 35},
  Left: {key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37},
  Right: {key: 'ArrowRight', code: 'ArrowRight', keyCode: 39},
  Up: {key: 'ArrowUp', code: 'ArrowUp', keyCode: 38},
  Down: {key: 'ArrowDown', code: 'ArrowDown', keyCode: 40},
  Escape: {key: 'Escape', code: 'Escape', keyCode: 27},
  F5: {key: 'F5', code: 'F5', keyCode: 116},
  Tab: {key: 'Tab', code: 'Tab', keyCode: 9},
};

// The key event of one character typed on the main keys (or, with pad, on the numeric pad).
function CharacterKey(character, {pad = false} = {}) {
  const upper = character.toUpperCase();
  if (/[0-9]/.test(character)) {
    return pad
        ? {key: character, code: 'Numpad' + character, keyCode: 96 + Number(character), text: character, location: 3}
        : {key: character, code: 'Digit' + character, keyCode: 48 + Number(character), text: character};
  }
  if (/[a-zA-Z]/.test(character)) {
    return {key: character, code: 'Key' + upper, keyCode: upper.charCodeAt(0), text: character,
            modifiers: character === upper ? 8 : 0};
  }
  if (character === ' ') return {key: ' ', code: 'Space', keyCode: 32, text: ' '};
  return {key: character, code: '', keyCode: 0, text: character};
}

// ANSI colour index (SGR 30..37, 90..97) to PC colour number.
const kPcOfAnsi = [0, 4, 2, 6, 1, 5, 3, 7];
function PcOfAnsi(index) { return index < 0 ? -1 : kPcOfAnsi[index & 7] + (index & 8); }

// The page's terminal as rows of cells, read in the page: [text, fg, bg] with colours as ANSI
// indexes (-1 for the terminal's default).
const kReadCells = `(() => {
  const buffer = meanSneer.terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < meanSneer.terminal.rows; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    const cells = [];
    for (let x = 0; x < meanSneer.terminal.cols; x++) {
      const cell = line.getCell(x);
      const fg = cell.isFgDefault() ? -1 : cell.getFgColor();
      const bg = cell.isBgDefault() ? -1 : cell.getBgColor();
      cells.push([cell.getChars() || ' ', fg, bg, cell.isBlink() ? 1 : 0]);
    }
    rows.push(cells);
  }
  return JSON.stringify(rows);
})()`;

// Collects what must never happen on the page, from before its first script runs.
const kWatchPage = `
  window.__pageProblems = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__pageProblems.push('securitypolicyviolation: ' + event.violatedDirective + ' ' +
        event.blockedURI);
  });
`;

// Where the protocol reports no console messages (WebDriver's), the page reports its own.
const kWatchConsole = `
  const consoleError = console.error;
  console.error = (...args) => {
    window.__pageProblems.push('console.error: ' + args.join(' '));
    consoleError.apply(console, args);
  };
  window.addEventListener('error', (event) => window.__pageProblems.push('exception: ' + event.message));
  window.addEventListener('unhandledrejection', (event) =>
      window.__pageProblems.push('unhandled rejection: ' + event.reason));
`;

// A copy of the page whose index.html runs source first, for a protocol that cannot run a
// script before the page's own (classic WebDriver). Returns the copy's folder.
function PageWithWatch(pageDir, source) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'mean-sneer-page-'));
  for (const name of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, name), path.join(copy, name));
  fs.writeFileSync(path.join(copy, 'page-watch.js'), source);
  const index = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(copy, 'index.html'),
                   index.replace('<script ', '<script src="page-watch.js"></script>\n<script '));
  return copy;
}

const kEngines = {chromium: Chromium, firefox: Firefox, webkit: WebKit};

class PageRig {
  // offlineAudioSeconds: records the tones in an OfflineAudioContext of that length.
  // beforeScripts: script text run in the page before its own scripts.
  // pageDir: the page's folder, opened from file://, or an http:// URL of its index.html.
  // mobile: a phone's screen (touch, a coarse pointer) where the engine emulates one; query:
  // added to index.html's URL.
  static async open(pageDir, {engine = 'chromium', width = 1280, height = 800, offlineAudioSeconds = 0,
                              mobile = false, query = '', beforeScripts = ''} = {}) {
    if (!kEngines[engine]) throw new Error(`no engine ${engine}`);
    const browser = await kEngines[engine].launch({width, height});
    const rig = new PageRig(browser, engine);
    rig.query = query;
    try {
      if (engine === 'chromium') {
        await rig.loadWithViewport(pageDir, offlineAudioSeconds, mobile && {width, height}, beforeScripts);
      } else {
        await rig.loadOverWebDriver(pageDir, offlineAudioSeconds, beforeScripts);
      }
    } catch (error) {
      await rig.close();
      throw error;
    }
    return rig;
  }

  constructor(browser, engine = 'chromium') {
    this.browser = browser;
    this.engine = engine;
    this.errors = [];
    this.logs = [];
  }

  static watchSource(offlineAudioSeconds, beforeScripts = '') {
    let watch = kWatchPage + beforeScripts;
    if (offlineAudioSeconds > 0) {
      watch += `window.meanSneerAudioContext = new OfflineAudioContext(1, 48000 * ${offlineAudioSeconds}, 48000);`;
    }
    return watch;
  }

  async loadOverWebDriver(pageDir, offlineAudioSeconds, beforeScripts = '') {
    let watch = PageRig.watchSource(offlineAudioSeconds, beforeScripts);
    if (this.engine === 'webkit') watch += kWatchConsole;
    if (this.engine === 'webkit') {
      if (/^https?:/.test(pageDir)) throw new Error('webkit: the watch needs the page from its folder');
      this.copy = PageWithWatch(pageDir, watch);
      pageDir = this.copy;
    }
    this.url = (/^https?:/.test(pageDir) ? pageDir : pathToFileURL(path.join(pageDir, 'index.html')).href) + this.query;
    await this.browser.open(this.url, watch);
    await this.waitFor('typeof meanSneer === "object" && meanSneer.terminal !== undefined', 'the page to start');
  }

  async loadWithViewport(pageDir, offlineAudioSeconds, phone, beforeScripts = '') {
    this.page = await this.browser.newPage();
    if (phone) await this.setViewport(phone.width, phone.height, {mobile: true});
    await this.load(pageDir, offlineAudioSeconds, beforeScripts);
  }

  async load(pageDir, offlineAudioSeconds, beforeScripts = '') {
    this.page = this.page || await this.browser.newPage();
    const session = this.page.sessionId;
    this.browser.onEvent((method, params, sessionId) => {
      if (sessionId !== session) return;
      if (method === 'Runtime.exceptionThrown') {
        this.errors.push('exception: ' + JSON.stringify(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text));
      } else if (method === 'Runtime.consoleAPICalled') {
        const text = params.args.map((arg) => arg.value ?? arg.description).join(' ');
        if (params.type === 'error' || params.type === 'assert') this.errors.push('console.error: ' + text);
        else this.logs.push(text);
      } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
        this.errors.push('log: ' + params.entry.text);
      }
    });
    await this.page.send('Runtime.enable');
    await this.page.send('Log.enable');
    await this.page.send('Page.enable');
    const watch = PageRig.watchSource(offlineAudioSeconds, beforeScripts);
    await this.page.send('Page.addScriptToEvaluateOnNewDocument', {source: watch});
    this.url = (/^https?:/.test(pageDir) ? pageDir : pathToFileURL(path.join(pageDir, 'index.html')).href) +
        (this.query || '');
    await this.page.send('Page.navigate', {url: this.url});
    await this.waitFor('typeof meanSneer === "object" && meanSneer.terminal !== undefined', 'the page to start');
  }

  async evaluate(expression, {awaitPromise = false} = {}) {
    if (this.engine !== 'chromium') return this.browser.evaluate(expression);
    const result = await this.page.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise});
    if (result.exceptionDetails) {
      throw new Error(`${expression}: ${result.exceptionDetails.exception?.description ?? result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  async cells() { return JSON.parse(await this.evaluate(kReadCells)); }

  // The rows as text, trailing spaces dropped.
  async rows() {
    return (await this.cells()).map((row) => row.map((cell) => cell[0]).join('').replace(/\s+$/, ''));
  }

  async picture() {
    const rows = await this.rows();
    return rows.map((row, i) => String(i + 1).padStart(2) + ' |' + row.padEnd(80) + '|').join('\n');
  }

  // Polls check (an async function, or an expression evaluated in the page) until it is true.
  async waitFor(check, what, timeoutMs = kWaitMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      let ok = false;
      try {
        ok = typeof check === 'function' ? await check() : await this.evaluate(check);
      } catch (error) {
        ok = false;
      }
      if (ok) return;
      if (Date.now() >= deadline) {
        let screen = '';
        try { screen = await this.picture(); } catch (error) { screen = String(error); }
        throw new Error(`timed out waiting for ${what}\n${screen}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // Waits for a row (trailing spaces dropped) to read text.
  async waitForRow(row, text, timeoutMs = kWaitMs) {
    await this.waitFor(async () => (await this.rows())[row - 1] === text,
                       `row ${row} to read [${text}]`, timeoutMs);
  }

  async dispatchKey(event, modifiers = 0) {
    if (this.engine !== 'chromium') {
      await this.browser.dispatchKey(event, modifiers);
      return;
    }
    const base = {key: event.key, code: event.code, windowsVirtualKeyCode: event.keyCode,
                  nativeVirtualKeyCode: event.keyCode, modifiers: modifiers | (event.modifiers || 0),
                  location: event.location || 0};
    await this.page.send('Input.dispatchKeyEvent', {...base, type: event.text ? 'keyDown' : 'rawKeyDown',
                                                    text: event.text, unmodifiedText: event.text});
    await this.page.send('Input.dispatchKeyEvent', {...base, type: 'keyUp'});
  }

  // A named key (kKeys) or each character of a string, typed.
  async key(name, modifiers = 0) { await this.dispatchKey(kKeys[name], modifiers); }
  async type(text, options = {}) {
    for (const character of text) await this.dispatchKey(CharacterKey(character, options));
  }
  async ctrl(letter) {
    await this.dispatchKey({key: letter, code: 'Key' + letter.toUpperCase(),
                            keyCode: letter.toUpperCase().charCodeAt(0)}, 2);
  }

  // Everything that went wrong on the page: console errors, exceptions and CSP violations.
  async problems() {
    const inPage = await this.evaluate('window.__pageProblems');
    return [...this.errors, ...(this.browser.errors || []), ...(inPage || [])];
  }

  // The viewport resized to width x height CSS pixels; mobile: a phone's (touch, a coarse
  // pointer), where the engine can emulate one.
  async setViewport(width, height, {mobile = false} = {}) {
    if (this.engine !== 'chromium') {
      await this.browser.setViewport(width, height);
      return;
    }
    await this.page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile});
    await this.page.send('Emulation.setTouchEmulationEnabled', {enabled: mobile, maxTouchPoints: mobile ? 5 : 1});
  }

  // A touch at CSS pixels (x, y) of the viewport (a click where the engine has no touch input).
  async tap(x, y) {
    if (this.engine !== 'chromium') {
      await this.browser.pointer(x, y, this.engine === 'webkit' ? 'mouse' : 'touch');
      return;
    }
    const point = [{x, y, radiusX: 4, radiusY: 4, force: 1, id: 1}];
    await this.page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point});
    await this.page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  async click(x, y) {
    if (this.engine !== 'chromium') {
      await this.browser.pointer(x, y, 'mouse');
      return;
    }
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.page.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
  }

  // The viewport as a PNG.
  async screenshot() {
    if (this.engine !== 'chromium') return this.browser.screenshot();
    const {data} = await this.page.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.close();
    if (this.copy) fs.rmSync(this.copy, {recursive: true, force: true});
  }
}

module.exports = {PageRig, PcOfAnsi, CharacterKey, kKeys};
