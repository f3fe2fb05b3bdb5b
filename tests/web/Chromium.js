// Headless chromium driven over the DevTools protocol on its own pipe (--remote-debugging-pipe):
// no client library, so it runs on whichever Node the system has. One browser, one page target
// attached in flat mode; commands answered by id, events handed to listeners.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {CommandClient} = require('./CommandClient');

// The flags that keep a headless run to itself: no GPU, no first-run screens, nothing fetched
// in the background, a profile of its own. As root chromium refuses to start without
// --no-sandbox, so it is given only then.
function ChromiumFlags(profileDir, width, height) {
  const flags = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
    '--autoplay-policy=no-user-gesture-required', '--mute-audio',
    // A container's /dev/shm may be too small for the browser's shared memory.
    '--disable-dev-shm-usage',
    `--user-data-dir=${profileDir}`, `--window-size=${width},${height}`,
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
  return flags;
}

class Chromium extends CommandClient {
  static async launch({binary = process.env.CHROMIUM || 'chromium', width = 1280, height = 800} = {}) {
    const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mean-sneer-chromium-'));
    const child = spawn(binary, [...ChromiumFlags(profileDir, width, height), 'about:blank'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
      // A process group of its own, so that its helper processes end with it.
      detached: true,
    });
    const browser = new Chromium(child, profileDir);
    await browser.send('Target.setDiscoverTargets', {discover: false});
    return browser;
  }

  constructor(child, profileDir) {
    super('chromium', child);
    this.child = child;
    this.profileDir = profileDir;
    this.listeners = [];
    this.stderr = '';
    let buffer = '';
    child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
  }

  exitDetail() { return '\n' + this.stderr; }

  dispatch(message) {
    const failure = (reply, method) => (reply.error ? `${method}: ${reply.error.message}` : undefined);
    if (this.settle(message, failure)) return;
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    return this.request(method, (id) => {
      const message = {id, method, params};
      if (sessionId) message.sessionId = sessionId;
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls listener(method, params, sessionId) for every event.
  onEvent(listener) {
    this.listeners.push((message) => listener(message.method, message.params, message.sessionId));
  }

  // A new page target, attached: {session, send(method, params)}.
  async newPage() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    return {targetId, sessionId, send: (method, params) => this.send(method, params, sessionId)};
  }

  async close() {
    if (!this.exited) {
      try {
        await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
      } catch (error) {
        // Closing races its own exit.
      }
      if (!this.exited) this.child.kill('SIGKILL');
      await new Promise((resolve) => (this.exited ? resolve() : this.child.on('exit', resolve)));
    }
    // Helpers that outlive the browser would still write into its profile.
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch (error) {
      // The group has ended already.
    }
    fs.rmSync(this.profileDir, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
  }
}

module.exports = {Chromium, ChromiumFlags};
