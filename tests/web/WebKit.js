// WebKit as WebKitGTK runs it: Debian's epiphany-browser in automation mode, launched and driven
// by WebKitWebDriver (webkit2gtk-driver) over classic WebDriver's HTTP, on an Xvfb display of
// its own, since WebKitGTK has no headless mode. The protocol has no script run before a page's
// own and no console events, so the page is opened from a folder laid over it (PageRig) whose
// index.html loads the watch first.
'use strict';

const {spawn} = require('child_process');
const http = require('http');
const net = require('net');
const {WebDriverKeyActions} = require('./WebDriverKeys');

function FreePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts Xvfb on the first free display; resolves to {child, display}.
function StartXvfb() {
  return new Promise((resolve, reject) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                        {stdio: ['ignore', 'ignore', 'pipe', 'pipe'], detached: true});
    let stderr = '';
    let number = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (number.includes('\n')) resolve({child, display: ':' + number.trim()});
    });
    child.on('exit', () => reject(new Error('Xvfb exited\n' + stderr)));
  });
}

class WebKit {
  static async launch({width = 1280, height = 800} = {}) {
    const xvfb = await StartXvfb();
    const port = await FreePort();
    // Epiphany needs a session bus, which a bare machine (make fresh's root) does not start
    // for it; without one it never opens its window and the driver waits for good. So the
    // driver, and the browser it starts, get a bus of their own.
    const driver = spawn('dbus-run-session', ['--', 'WebKitWebDriver', `--port=${port}`, '--host=127.0.0.1'], {
      stdio: ['ignore', 'pipe', 'pipe'], detached: true,
      env: {...process.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '',
            // No accessibility bus or GPU on a bare display. The web process's bubblewrap
            // sandbox needs user namespaces, which a container (make fresh's root among them)
            // does not give: there the web process crashes at its start. The page is our own.
            NO_AT_BRIDGE: '1', WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1',
            WEBKIT_DISABLE_COMPOSITING_MODE: '1', LIBGL_ALWAYS_SOFTWARE: '1'},
    });
    const browser = new WebKit(xvfb.child, driver, port);
    try {
      const deadline = Date.now() + 30000;
      for (;;) {
        try {
          await browser.request('GET', '/status');
          break;
        } catch (error) {
          if (Date.now() > deadline) throw error;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
      const capabilities = {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: process.env.EPIPHANY || '/usr/bin/epiphany',
                                     args: ['--automation-mode']},
      }};
      // Epiphany 43 started for automation on a busy machine now and then fails its own
      // assertion (ephy_embed_container_get_active_child) before its first window stands, about
      // one start in ten with eight at once, and on two busy cores three starts in a row; the
      // driver then says the session was not created, and a later start, once the load has
      // moved on, is as good as a first.
      const kStarts = 8;
      for (let attempt = 1; ; attempt++) {
        try {
          // A browser that never opens its window leaves the request unanswered: said, not waited on.
          let timer;
          const {sessionId} = await Promise.race([
            browser.request('POST', '/session', {capabilities}),
            new Promise((_, reject) => {
              timer = setTimeout(() => reject(new Error(
                  `webkit: the browser opened no window within 60 s\n${browser.log.slice(-2000)}`)), 60000);
            }),
          ]).finally(() => clearTimeout(timer));
          browser.session = `/session/${sessionId}`;
          break;
        } catch (error) {
          if (attempt === kStarts || !/session not created/.test(error.message)) throw error;
          await new Promise((resolve) => setTimeout(resolve, 500 * attempt));
        }
      }
      await browser.setViewport(width, height);
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(xvfb, driver, port) {
    this.name = 'webkit';
    this.xvfb = xvfb;
    this.driver = driver;
    this.port = port;
    this.errors = [];
    this.log = '';
    driver.stdout.on('data', (chunk) => { this.log += chunk; });
    driver.stderr.on('data', (chunk) => { this.log += chunk; });
  }

  request(method, route, body) {
    const data = body === undefined ? undefined : JSON.stringify(body);
    return new Promise((resolve, reject) => {
      const request = http.request({host: '127.0.0.1', port: this.port, method, path: route,
                                    headers: data ? {'Content-Type': 'application/json',
                                                     'Content-Length': Buffer.byteLength(data)} : {}},
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => { text += chunk; });
        response.on('end', () => {
          let answer;
          try {
            answer = JSON.parse(text);
          } catch (error) {
            reject(new Error(`webkit: ${method} ${route}: ${text}`));
            return;
          }
          const value = answer.value;
          if (response.statusCode >= 400 || (value && value.error)) {
            reject(new Error(`webkit: ${method} ${route}: ${value && value.error}: ${value && value.message}\n${this.log.slice(-2000)}`));
          } else {
            resolve(value);
          }
        });
      });
      request.on('error', reject);
      if (data) request.write(data);
      request.end();
    });
  }

  // The window sized so that its viewport is width x height CSS pixels.
  async setViewport(width, height) {
    let rect = {width, height};
    for (let attempt = 0; attempt < 3; attempt++) {
      await this.request('POST', `${this.session}/window/rect`, rect);
      const [innerWidth, innerHeight] = await this.evaluate('[innerWidth, innerHeight]');
      if (innerWidth === width && innerHeight === height) return;
      const now = await this.request('GET', `${this.session}/window/rect`);
      rect = {width: now.width + width - innerWidth, height: now.height + height - innerHeight};
    }
  }

  async open(url) {
    await this.request('POST', `${this.session}/url`, {url});
  }

  async evaluate(expression) {
    const value = await this.request('POST', `${this.session}/execute/async`, {args: [], script: `
      const done = arguments[arguments.length - 1];
      (async () => (${expression}))().then((value) => done({json: JSON.stringify(value)}),
                                          (error) => done({error: String(error)}));`});
    if (value.error) throw new Error(`webkit: ${expression}: ${value.error}`);
    return value.json === undefined ? undefined : JSON.parse(value.json);
  }

  async dispatchKey(event, modifiers) {
    await this.request('POST', `${this.session}/actions`, {actions: [WebDriverKeyActions(event, modifiers)]});
  }

  async pointer(x, y, pointerType) {
    await this.request('POST', `${this.session}/actions`, {actions: [{
      type: 'pointer', id: pointerType, parameters: {pointerType},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport'},
                {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}],
    }]});
    await this.request('DELETE', `${this.session}/actions`);
  }

  async screenshot() {
    return Buffer.from(await this.request('GET', `${this.session}/screenshot`), 'base64');
  }

  async close() {
    if (this.session) {
      try {
        await Promise.race([this.request('DELETE', this.session), new Promise((r) => setTimeout(r, 5000))]);
      } catch (error) {
        // The browser may be gone already.
      }
    }
    for (const child of [this.driver, this.xvfb]) {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch (error) {
        // Ended already.
      }
    }
  }
}

module.exports = {WebKit};
