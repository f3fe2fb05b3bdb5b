// Headless firefox-esr driven over WebDriver BiDi, the browser's own remote protocol, on a
// WebSocket to 127.0.0.1 (no geckodriver, no client library): one session, one top-level
// context. Commands answered by id, log events collected as the page's errors.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {CommandClient} = require('./CommandClient');
const {WebSocketClient} = require('./WebSocketClient');
const {WebDriverKeyActions} = require('./WebDriverKeys');

// A profile that keeps the run to itself: nothing fetched in the background, no first-run
// pages, audio allowed without a gesture (as the chromium flags allow it), BiDi only.
const kPrefs = {
  'remote.active-protocols': 1,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.startup.page': 0,
  'startup.homepage_welcome_url': 'about:blank',
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'media.autoplay.default': 0,
  'media.autoplay.blocking_policy': 0,
  'media.volume_scale': '0.0',
  // A headless window never has the system's focus; in test mode it behaves as if it had.
  'focusmanager.testmode': true,
};

class Firefox extends CommandClient {
  static async launch({binary = process.env.FIREFOX || 'firefox-esr', width = 1280, height = 800} = {}) {
    const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mean-sneer-firefox-'));
    fs.writeFileSync(path.join(profileDir, 'user.js'), Object.entries(kPrefs)
        .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    const child = spawn(binary, ['--headless', '--no-remote', '--profile', profileDir,
                                 '--remote-debugging-port=0', 'about:blank'], {
      stdio: ['ignore', 'ignore', 'pipe'],
      detached: true,
      env: {...process.env, MOZ_CRASHREPORTER_DISABLE: '1'},
    });
    let stderr = '';
    const url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('firefox: no BiDi endpoint in 60 s\n' + stderr)), 60000);
      child.stderr.on('data', (chunk) => {
        stderr += chunk;
        const match = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(stderr);
        if (match) {
          clearTimeout(timer);
          resolve(match[1]);
        }
      });
      child.on('exit', () => reject(new Error('firefox exited\n' + stderr)));
    });
    const browser = new Firefox(child, profileDir);
    browser.socket = await WebSocketClient.connect(url.replace(/\/?$/, '/session'),
                                                   (text) => browser.dispatch(JSON.parse(text)));
    await browser.send('session.new', {capabilities: {alwaysMatch: {}}});
    await browser.send('session.subscribe', {events: ['log.entryAdded']});
    const {contexts} = await browser.send('browsingContext.getTree', {});
    browser.context = contexts[0].context;
    await browser.setViewport(width, height);
    return browser;
  }

  constructor(child, profileDir) {
    super('firefox', child);
    this.child = child;
    this.profileDir = profileDir;
    this.errors = [];
  }

  dispatch(message) {
    const failure = (reply, method) =>
      (reply.type === 'error' ? `firefox: ${method}: ${reply.error}: ${reply.message}` : undefined);
    if (this.settle(message, failure)) return;
    if (message.method === 'log.entryAdded' && message.params.level === 'error') {
      this.errors.push(`${message.params.type}: ${message.params.text}`);
    }
  }

  send(method, params) {
    return this.request(method, (id) => this.socket.send(JSON.stringify({id, method, params})));
  }

  async setViewport(width, height) {
    await this.send('browsingContext.setViewport', {context: this.context, viewport: {width, height}});
  }

  // Opens url with watchSource run before any of the page's own scripts.
  async open(url, watchSource) {
    await this.send('script.addPreloadScript', {functionDeclaration: `() => { ${watchSource} }`});
    await this.send('browsingContext.navigate', {context: this.context, url, wait: 'complete'});
  }

  // The value of an expression (a promise's, awaited), carried back as JSON.
  async evaluate(expression) {
    const {result, exceptionDetails} = await this.send('script.callFunction', {
      functionDeclaration: `async () => JSON.stringify(await (${expression}))`,
      target: {context: this.context}, awaitPromise: true,
    }).catch((error) => ({exceptionDetails: {text: error.message}}));
    if (exceptionDetails) throw new Error(`firefox: ${expression}: ${exceptionDetails.text}`);
    return result.type === 'string' ? JSON.parse(result.value) : undefined;
  }

  async dispatchKey(event, modifiers) {
    await this.send('input.performActions', {context: this.context, actions: [WebDriverKeyActions(event, modifiers)]});
  }

  // A tap (touch) or click (mouse) at CSS pixels (x, y) of the viewport.
  async pointer(x, y, pointerType) {
    await this.send('input.performActions', {context: this.context, actions: [{
      type: 'pointer', id: pointerType, parameters: {pointerType},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)}, {type: 'pointerDown', button: 0},
                {type: 'pointerUp', button: 0}],
    }]});
  }

  async screenshot() {
    const {data} = await this.send('browsingContext.captureScreenshot', {context: this.context});
    return Buffer.from(data, 'base64');
  }

  async close() {
    try {
      await Promise.race([this.send('browser.close', {}), new Promise((r) => setTimeout(r, 3000))]);
    } catch (error) {
      // Closing races its own exit.
    }
    if (this.socket) this.socket.close();
    if (!this.exited) {
      try {
        process.kill(-this.child.pid, 'SIGKILL');
      } catch (error) {
        // Ended already.
      }
      await new Promise((resolve) => (this.exited ? resolve() : this.child.on('exit', resolve)));
    }
    fs.rmSync(this.profileDir, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
  }
}

module.exports = {Firefox};
