// The game's page in a real browser, one case per run: node PageTest.js [--engine=ENGINE] CASE
// PAGE_DIR [MEAN_SNEER_BINARY TITLE_FRAME_DUMP], ENGINE chromium (the default), firefox or
// webkit (PageRig). Each case plays the page as a player would, through key
// events, reads the screen back from the page's terminal, and fails on any console error or
// Content-Security-Policy violation. Coordinates: terminal rows and columns counted from 1.
'use strict';

const assert = require('assert');
const {execFileSync} = require('child_process');
const {PageRig, PcOfAnsi} = require('./PageRig');
const {ReadPng} = require('./Png');
const {StartStaticServer} = require('./StaticServer');

const kTitleScore = (score) => ' '.repeat(19) + 'Score: ' + score;
// A 40-column screen shows each cell over two terminal columns, text in the left one.
const doubled = (text) => [...text].join(' ');

async function waitForTitle(rig, score = ' 0') {
  await rig.waitForRow(17, kTitleScore(score));
  await rig.waitForRow(23, ' '.repeat(19) + 'Copyright (c) 2026 the Mean Sneer authors. MIT License.');
}

// A seeded random source (mulberry32): the same run every time, with no pattern in its low bits.
function SeededRandom(seed) {
  return (n) => {
    seed = (seed + 0x6d2b79f5) >>> 0;
    let t = seed;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// The 40-column view of 5 x 5 cells around the player, as read off the screen: 'W' wall, 'E'
// enemy, 'P' player, '.' anything else, [dy + 2][dx + 2] with the player at the middle.
function ViewOf(rows) {
  const at = (row, column) => rows[row - 1][2 * (column - 1)] || ' ';
  const view = [];
  for (let dy = 0; dy < 5; dy++) {
    const line = [];
    for (let dx = 0; dx < 5; dx++) {
      const row = 6 + 3 * dy;
      const column = 7 + 3 * dx;
      const top = at(row, column) + at(row, column + 1) + at(row, column + 2);
      line.push(top === '\u2593\u2593\u2593' ? 'W' : top === '\\ /' ? 'E' : top === 'x x' ? 'P' : '.');
    }
    view.push(line);
  }
  return view;
}

// The pad's digit for a step of (dx, dy), y growing downwards.
const kStepKeys = {'-1,-1': '7', '0,-1': '8', '1,-1': '9', '-1,0': '4', '1,0': '6',
                   '-1,1': '1', '0,1': '2', '1,1': '3'};

// Plays a 40-column game into the enemy until done (by default, until Game Over): a step towards the enemy while it is in
// view, otherwise a step into an open neighbour cell, each taken once the last has shown. A key
// is typed only while the player is in view: a key typed during the death would answer the
// Game Over wait before it could be seen.
async function playIntoTheEnemy(rig, done = (rows) => rows[24].startsWith(doubled('Game Over')),
                                press = (key) => rig.type(key)) {
  const random = SeededRandom(7);
  const deadline = Date.now() + 240000;
  for (;;) {
    const rows = await rig.rows();
    if (done(rows)) return;
    if (Date.now() > deadline) throw new Error('the enemy never got the player\n' + await rig.picture());
    const view = ViewOf(rows);
    if (view[2][2] !== 'P') {
      await new Promise((resolve) => setTimeout(resolve, 50));
      continue;
    }
    let step = null;
    for (let dy = -2; dy <= 2 && !step; dy++) {
      for (let dx = -2; dx <= 2 && !step; dx++) {
        if (view[dy + 2][dx + 2] === 'E') step = [Math.sign(dx), Math.sign(dy)];
      }
    }
    if (step && view[step[1] + 2][step[0] + 2] === 'W') step = null;
    if (!step) {
      const open = Object.keys(kStepKeys).map((k) => k.split(',').map(Number))
          .filter(([dx, dy]) => view[dy + 2][dx + 2] !== 'W');
      step = open.length > 0 ? open[random(open.length)] : null;
    }
    const before = rows.join('\n');
    const key = step && kStepKeys[step.join(',')];
    // A frame between lives, without a view, waits for the next.
    if (key) await press(key);
    try {
      await rig.waitFor(async () => (await rig.rows()).join('\n') !== before, 'the step to show', 3000);
    } catch (error) {
      // A turn in which the enemy stood on the next cell shows nothing new; the next look decides.
    }
  }
}

// Notes, on a live AudioContext, each oscillator's frequency and its start and stop on the
// context's clock (with the clock and the page's time when it was started), and each suspend and
// resume with how long resume() took to answer.
const kWatchAudio = `
  window.__audio = {oscillators: [], suspends: 0, resumeMs: []};
  const contextProto = AudioContext.prototype;
  const createOscillator = contextProto.createOscillator;
  contextProto.createOscillator = function () {
    const oscillator = createOscillator.call(this);
    const entry = {hz: 0, start: null, stop: null, startedMs: 0, clockSeconds: 0};
    const start = oscillator.start;
    const stop = oscillator.stop;
    oscillator.start = function (when) {
      Object.assign(entry, {hz: oscillator.frequency.value, start: when,
                            startedMs: performance.now(), clockSeconds: this.context.currentTime});
      __audio.oscillators.push(entry);
      return start.call(this, when);
    };
    oscillator.stop = function (when) {
      if (entry.stop === null) entry.stop = when;
      return stop.call(this, when);
    };
    return oscillator;
  };
  const suspend = contextProto.suspend;
  contextProto.suspend = function () { __audio.suspends++; return suspend.call(this); };
  const resume = contextProto.resume;
  contextProto.resume = function () {
    const askedMs = performance.now();
    return resume.call(this).then((value) => { __audio.resumeMs.push(performance.now() - askedMs); return value; });
  };
`;

// What a screen reader gets, through the DevTools protocol's Accessibility domain: the text of
// the accessible node of the element that selector finds, and whether it is a polite live region.
async function Accessible(rig, selector) {
  const {root} = await rig.page.send('DOM.getDocument');
  const {nodeId} = await rig.page.send('DOM.querySelector', {nodeId: root.nodeId, selector});
  const {node} = await rig.page.send('DOM.describeNode', {nodeId});
  const {nodes} = await rig.page.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((axNode) => [axNode.nodeId, axNode]));
  const textOf = (axNode) => (axNode.role?.value === 'StaticText' ? axNode.name?.value || ''
      : (axNode.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(textOf).join(''));
  const found = nodes.find((axNode) => axNode.backendDOMNodeId === node.backendNodeId);
  if (!found || found.ignored) return {text: null, polite: false};
  const live = (found.properties || []).find((property) => property.name === 'live');
  return {text: textOf(found), polite: live?.value?.value === 'polite'};
}

// Waits for the accessible text of selector to hold each of texts.
async function waitForAccessible(rig, selector, texts) {
  let last = null;
  try {
    await rig.waitFor(async () => {
      last = (await Accessible(rig, selector)).text;
      return last !== null && texts.every((text) => last.includes(text));
    }, `${selector} to read ${JSON.stringify(texts)}`);
  } catch (error) {
    error.message += `\n${selector} read: ${JSON.stringify(last)}`;
    throw error;
  }
}

// The answer line of the colour question while it is typed, and what it was answered.
async function answer(rig, keys, shown) {
  for (const [step, expected] of keys) {
    await step();
    await rig.waitForRow(24, expected);
  }
  return shown;
}

// Touches the on-screen pad's key that types text.
async function tapPad(rig, text) {
  const box = await rig.evaluate(`(() => {
    const button = [...document.querySelectorAll('#pad button')].find((b) => b.dataset.key === ${JSON.stringify(text)});
    const box = button.getBoundingClientRect();
    return box.width > 0 ? [box.x + box.width / 2, box.y + box.height / 2] : null;
  })()`);
  assert.ok(box, `the pad's ${JSON.stringify(text)} is not shown`);
  await rig.tap(box[0], box[1]);
}

// Types text as a phone's input method does: in chromium a keydown of key code 229
// ("Unidentified"), a composition, then its text committed; elsewhere typed into the focused
// answer line, as a keyboard's keys.
async function composeText(rig, text) {
  if (rig.engine !== 'chromium') {
    await rig.type(text);
    return;
  }
  const unidentified = {key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229};
  await rig.page.send('Input.dispatchKeyEvent', {...unidentified, type: 'rawKeyDown'});
  await rig.page.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
  await rig.page.send('Input.dispatchKeyEvent', {...unidentified, type: 'keyUp'});
  await rig.page.send('Input.insertText', {text});
}

const kCases = {
  // The first frame holds the same cells and colours as the terminal build's in libvterm.
  async 'first-frame'(rig, binary, dumpTool) {
    const reference = JSON.parse(execFileSync(dumpTool, [binary], {encoding: 'utf8'}));
    await waitForTitle(rig);
    const cells = await rig.cells();
    const differences = [];
    for (let row = 0; row < 25; row++) {
      for (let column = 0; column < 80; column++) {
        const [text, fg, bg] = cells[row][column];
        const shown = [text, PcOfAnsi(fg), PcOfAnsi(bg)];
        if (JSON.stringify(shown) !== JSON.stringify(reference[row][column])) {
          differences.push(`(${row + 1}, ${column + 1}): page ${JSON.stringify(shown)}, terminal ` +
                           JSON.stringify(reference[row][column]));
        }
      }
    }
    assert.deepStrictEqual(differences, [], differences.slice(0, 20).join('\n'));
    // The text is in the page's DOM, where find reads it.
    const text = await rig.evaluate('document.querySelector(".xterm-rows").textContent');
    assert.ok(text.includes('MEAN SNEER') && text.includes('Press <ENTER> to play.'), text);
    // The page took the focus on load.
    assert.ok(await rig.evaluate('document.activeElement === meanSneer.terminal.textarea'));
  },

  // Enter in monochrome: 80 columns; a step onto a dollar (the pad's 6) scores 10, and q returns
  // to the title with that score.
  async play(rig) {
    await waitForTitle(rig);
    await rig.type('c');
    await rig.waitForRow(24, '?');
    await rig.type('n');
    await rig.key('Enter');
    await rig.waitForRow(23, '? n');
    await rig.key('Enter');
    await rig.waitForRow(24, 'Score: 0');
    await rig.type('6', {pad: true});
    await rig.waitForRow(24, 'Score: 10');
    await rig.type('4');
    await rig.waitForRow(24, 'Score: 10');
    await rig.type('q');
    await waitForTitle(rig, ' 10');
  },

  // The colour question edited with each editing key, then answered n (80 columns) and, after q,
  // y (40 columns).
  async 'colour-question'(rig) {
    // The typing cursor as the page draws it: the class of the cell it stands on, or none.
    const cursor = () => rig.evaluate(`(() => {
      const cell = document.querySelector('.xterm-rows .xterm-cursor');
      return cell ? [...cell.classList].find((name) => name.startsWith('xterm-cursor-')) : 'hidden';
    })()`);
    await waitForTitle(rig);
    assert.strictEqual(await cursor(), 'hidden');
    await rig.type('c');
    await rig.waitForRow(24, '?');
    // xterm.js draws the cursor's shape only in a focused window, which headless firefox never is.
    const shapes = await rig.evaluate('document.hasFocus()');
    if (!shapes) console.log(`${rig.engine}: skipped: the cursor's shapes, as the window never has the focus`);
    const waitForCursor = (shape, what) => shapes && rig.waitFor(async () => (await cursor()) === shape, what);
    // Overwriting shows the small cursor, inserting the block.
    await waitForCursor('xterm-cursor-underline', 'the underline cursor');
    await rig.key('Insert');
    await waitForCursor('xterm-cursor-block', 'the block cursor');
    await rig.key('Insert');
    await waitForCursor('xterm-cursor-underline', 'the underline again');
    await answer(rig, [
      [() => rig.type('abcd'), '? abcd'],
      [() => rig.key('Home').then(() => rig.key('Delete')), '? bcd'],
      [() => rig.key('End').then(() => rig.key('Backspace')), '? bc'],
      // Insert switches from overwriting to inserting.
      [() => rig.key('Left').then(() => rig.key('Insert')).then(() => rig.type('X')), '? bXc'],
      [() => rig.key('Right').then(() => rig.type('Z')), '? bXcZ'],
      [() => rig.key('Escape'), '?'],
      [() => rig.type('n'), '? n'],
    ]);
    await rig.key('Enter');
    await rig.waitForRow(23, '? n');
    await rig.key('Enter');
    await rig.waitForRow(24, 'Score: 0');
    await rig.type('q');
    await waitForTitle(rig);
    await rig.type('c');
    await rig.waitForRow(24, '?');
    await rig.type('y');
    await rig.key('Enter');
    await rig.waitForRow(23, '? y');
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    await rig.type('q');
    await waitForTitle(rig);
    // Ctrl+C while the answer is typed ends the program, which the page then says.
    await rig.type('c');
    await rig.waitForRow(24, '?');
    await rig.ctrl('c');
    await rig.waitFor('document.body.classList.contains("ended")', 'the game to end');
  },

  // Walking into the enemy until it has taken every life: Game Over, then c back to the title.
  async 'game-over'(rig) {
    await waitForTitle(rig);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    await playIntoTheEnemy(rig);
    const scoreLine = [...(await rig.rows())[23]].filter((_, i) => i % 2 === 0).join('');
    const score = scoreLine.match(/Score:\s*(\d+)/)[1];
    await rig.type('c');
    await waitForTitle(rig, ' ' + score);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
  },

  // "q" on the title ends the program and leaves the screen as it stands; a key then starts a
  // fresh program, whose title shows the score of no game.
  async 'end-and-again'(rig) {
    await waitForTitle(rig);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    await rig.type('6');
    await rig.waitForRow(24, doubled('Score: 10'));
    await rig.type('q');
    await waitForTitle(rig, ' 10');
    await rig.type('q');
    await rig.waitFor('document.body.classList.contains("ended")', 'the game to end');
    const status = await rig.evaluate('document.getElementById("status").textContent');
    assert.match(status, /ended/);
    // QuitProgram left a cleared 80-column screen.
    assert.deepStrictEqual((await rig.rows()).filter((row) => row !== ''), []);
    await rig.type('x');
    await waitForTitle(rig);
    await rig.evaluate('document.body.classList.contains("ended")').then((ended) => assert.ok(!ended));
    // The key that started the game again was not also a key for the new game: the title waits.
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
  },

  // The ten death tones as the page's audio renders them: 100 and 50 Hz in turn, 56.6 ms each,
  // one after the other without a gap, within two samples.
  async tones(rig) {
    await waitForTitle(rig);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    await playIntoTheEnemy(rig, (rows) => rows[22] === '\u263a');
    const result = await rig.evaluate(`meanSneerAudioContext.startRendering().then((buffer) => {
      const samples = buffer.getChannelData(0);
      let first = 0;
      while (first < samples.length && samples[first] === 0) first++;
      // Sign changes, from the first sample that sounds.
      const crossings = [];
      for (let i = first + 1; i < samples.length; i++) {
        if ((samples[i - 1] < 0) !== (samples[i] < 0)) crossings.push(i);
      }
      let last = samples.length - 1;
      while (last > first && samples[last] === 0) last--;
      return JSON.stringify({rate: buffer.sampleRate, first, last, crossings});
    })`, {awaitPromise: true});
    const {rate, first, last, crossings} = JSON.parse(result);
    console.log(`tones: from sample ${first} to ${last}, ${crossings.length} sign changes`);
    const toneSamples = 33 / 582.6 * rate;
    // Each tone starts at phase 0, so its crossings fall every half period from its own start.
    for (let tone = 0; tone < 10; tone++) {
      const hz = tone % 2 === 0 ? 100 : 50;
      const start = first + tone * toneSamples;
      const half = rate / hz / 2;
      const inside = crossings.filter((c) => c > start + 2 && c < start + toneSamples - 2);
      assert.ok(inside.length >= 2, `tone ${tone + 1}: ${inside.length} crossings`);
      for (const crossing of inside) {
        const off = (crossing - start) / half;
        assert.ok(Math.abs(off - Math.round(off)) * half <= 2,
                  `tone ${tone + 1} (${hz} Hz): a crossing ${crossing - start} samples in, not on a half period`);
      }
    }
    // The run lasts ten tones to within two samples, and nothing sounds after it.
    assert.ok(Math.abs(last + 1 - first - 10 * toneSamples) <= 2,
              `the run lasts ${last + 1 - first} samples, not ${10 * toneSamples}`);
  },

  // The same tones on a live AudioContext that silence has put to sleep: the first tone wakes
  // it, all ten are kept, exact and gapless, the first still ahead of the clock by its lead (or,
  // should resume() answer later than that, as soon as it answers), and silence puts the
  // context to sleep again.
  async 'live-tones'(rig) {
    await waitForTitle(rig);
    // A key the title ignores starts the audio; silence then puts it to sleep before play.
    await rig.type('x');
    await rig.waitFor('__audio.suspends === 1 && meanSneer.tones.context().state === "suspended"',
                      'the silent audio to sleep');
    await rig.evaluate(`window.__queued = [];
      const queue = meanSneer.tones.queue;
      meanSneer.tones.queue = (toneHz, steps) => {
        __queued.push([performance.now(), meanSneer.tones.context().state]);
        queue(toneHz, steps);
      };`);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    // Until a spare life is gone: a busy machine may let a second death follow before a look.
    await playIntoTheEnemy(rig, (rows) => rows[22] !== '\u263a     \u263a');
    await rig.waitFor('__audio.oscillators.length >= 10', 'ten tones');
    const {oscillators, resumeMs, queued} = JSON.parse(await rig.evaluate(
        'JSON.stringify({oscillators: __audio.oscillators, resumeMs: __audio.resumeMs, queued: __queued})'));
    const toneSeconds = 33 / 582.6;
    assert.ok(queued.length === 10 || queued.length === 20, `${queued.length} tones handed over`);
    assert.strictEqual(queued[0][1], 'suspended', 'the audio asleep when the first tone came');
    oscillators.length = 10;
    assert.deepStrictEqual(oscillators.map((tone) => tone.hz),
                           [100, 50, 100, 50, 100, 50, 100, 50, 100, 50]);
    oscillators.forEach((tone, i) => {
      assert.ok(Math.abs(tone.stop - tone.start - toneSeconds) < 1e-9,
                `tone ${i + 1} lasts ${(tone.stop - tone.start) * 1000} ms`);
      if (i > 0) {
        assert.ok(Math.abs(tone.start - oscillators[i - 1].stop) < 1e-9,
                  `tone ${i + 1} starts ${(tone.start - oscillators[i - 1].stop) * 1000} ms after the last`);
      }
    });
    // The first tone's lead, from its hand-over to its start on the clock as it ran on. The
    // context's clock moves on a device buffer (about 10 ms) at a time, and may do so between
    // the page's look at it and this one's, so the figure is that coarse.
    const first = oscillators[0];
    const leadMs = (first.start - first.clockSeconds) * 1000 + (first.startedMs - queued[0][0]);
    const wakeMs = resumeMs[resumeMs.length - 1];
    console.log(`live tones: resume() answered in ${wakeMs.toFixed(1)} ms, first tone ${leadMs.toFixed(1)} ms after its hand-over`);
    assert.ok(leadMs >= 20 && leadMs <= Math.max(30, wakeMs) + 10, `lead ${leadMs} ms, resume ${wakeMs} ms`);
    await rig.waitFor('__audio.suspends === 2 && meanSneer.tones.context().state === "suspended"',
                      'the audio asleep again', 30000);
  },

  // A screen reader reads the title, hears the colour question, the answer as typed and "Redo
  // from start", then in play the status lines and their changes, a death and "Game Over"; the
  // board's redraws say nothing.
  async 'screen-reader'(rig) {
    await rig.page.send('Accessibility.enable');
    await waitForTitle(rig);
    await waitForAccessible(rig, '#screen-text', ['MEAN SNEER', 'Press <ENTER> to play.', 'Press <q> to quit.',
                                                  'Press <c> to choose video mode', 'Score: 0']);
    assert.ok((await Accessible(rig, '#screen-news')).polite, 'the news is a polite live region');
    // The terminal's own rows stay out of the tree.
    assert.strictEqual((await Accessible(rig, '.xterm-rows')).text, null);
    await rig.type('c');
    await waitForAccessible(rig, '#screen-news', ['Do you have a color monitor? (yes/no)', '(default=yes)']);
    await rig.type('a,');
    await waitForAccessible(rig, '#screen-news', ['? a,']);
    await rig.type('b');
    await waitForAccessible(rig, '#screen-news', ['? a,b']);
    await rig.key('Enter');
    await waitForAccessible(rig, '#screen-news', ['Redo from start']);
    await rig.type('y');
    await rig.key('Enter');
    await rig.waitForRow(23, '? y');
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    await waitForAccessible(rig, '#screen-news', ['Score: 0', '2 spare lives', 'levels: ']);
    await waitForAccessible(rig, '#screen-text', ['Score: 0', '2 spare lives']);
    // Five turns standing still: the board is redrawn five times, and nothing is said.
    await rig.evaluate(`window.__news = 0;
      window.__said = [];
      new MutationObserver(() => {
        __news++;
        __said.push(document.getElementById('screen-news').textContent);
      }).observe(document.getElementById('screen-news'), {childList: true, characterData: true, subtree: true});`);
    await new Promise((resolve) => setTimeout(resolve, 5 * 421));
    assert.strictEqual(await rig.evaluate('__news'), 0, 'announcements while standing still');
    await rig.type('6');
    await rig.waitForRow(24, doubled('Score: 10'));
    await waitForAccessible(rig, '#screen-news', ['Score: 10']);
    assert.ok(!(await Accessible(rig, '#screen-news')).text.includes('spare'), 'only the score changed');
    await playIntoTheEnemy(rig, (rows) => rows[22] !== '\u263a     \u263a');
    // Keys typed before the death may still move the player after it, and a score said then
    // takes the news's place: what was said is in the log, what stands in the screen's text.
    await rig.waitFor('__said.some((text) => text.includes("1 spare life"))', 'the news to say "1 spare life"');
    await waitForAccessible(rig, '#screen-text', ['1 spare life']);
    await playIntoTheEnemy(rig);
    await waitForAccessible(rig, '#screen-news', ['Game Over']);
    await waitForAccessible(rig, '#screen-text', ['Game Over', '0 spare lives']);
  },

  // A 100 KB paste into the colour question, 10 000 random keys and 50 resizes: the page plays
  // on, and fits its window.
  async 'bad-input'(rig) {
    await waitForTitle(rig);
    await rig.type('c');
    await rig.waitForRow(24, '?');
    // Pasted as a browser pastes: one paste event, whose characters the page types as keys.
    const pasted = 'abcdefghijklmnopqrstuvwxyz0123456789 '.repeat(Math.ceil(100 * 1024 / 37));
    await rig.evaluate(`(() => {
      const data = new DataTransfer();
      data.setData('text/plain', ${JSON.stringify(pasted)});
      meanSneer.terminal.textarea.dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    })()`);
    // The key queue holds 15 keys, as the PC's keyboard buffer did: a paste types its first 15
    // characters at least, and what comes while the queue is full is dropped.
    await rig.waitFor(async () => (await rig.rows()).some((row) => row.startsWith('? ' + pasted.slice(0, 15))),
                      'the paste typed', 60000);
    // Every key the line editor reads but Enter, so that the question stays open and takes
    // them as fast as they come (in play each key would be a turn), with the window resized
    // every 200 keys. Tab stays the browser's, which moves the focus on.
    const keys = ['Backspace', 'Delete', 'Insert', 'Home', 'End', 'Left', 'Right', 'Up', 'Down',
                  'Escape'];
    const characters = 'abcnqyQ0123456789 $\u00e9';
    const random = SeededRandom(12345);
    for (let i = 0; i < 10000; i++) {
      if (random(3) === 0) await rig.key(keys[random(keys.length)]);
      else await rig.type(characters[random(characters.length)], {pad: random(2) === 0});
      if (i % 200 === 199) {
        await rig.page.send('Emulation.setDeviceMetricsOverride',
                            {width: 300 + random(1400), height: 200 + random(900),
                             deviceScaleFactor: 1, mobile: false});
      }
    }
    await rig.page.send('Emulation.setDeviceMetricsOverride',
                        {width: 1000, height: 600, deviceScaleFactor: 1, mobile: false});
    // The question still takes its answer, and the game plays in 80 columns.
    await rig.key('Escape');
    await rig.type('n');
    await rig.key('Enter');
    await rig.waitFor(async () => (await rig.rows()).includes('? n'), 'the answer n', 60000);
    await rig.key('Enter');
    await rig.waitForRow(24, 'Score: 0');
    await rig.type('q');
    await rig.waitFor(async () => /^ {19}Score: +0$/.test((await rig.rows())[16]), 'the title');
    // The grid fits the window it was last given, at the size a fresh fit gives.
    const fit = await rig.evaluate(`(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
      return {fits: grid.width <= box.width + 0.5 && grid.height <= box.height + 0.5,
              fills: grid.width >= box.width * 0.8 || grid.height >= box.height * 0.8};
    })()`);
    assert.deepStrictEqual(fit, {fits: true, fills: true});
  },

  // Tab takes the keys from the game, and the page says so over the screen; Shift+Tab, or a
  // click anywhere but on the page's own controls (the side panel included), gives them back.
  async focus(rig) {
    await waitForTitle(rig);
    const noteShown = 'getComputedStyle(document.getElementById("focus-note")).display !== "none"';
    assert.ok(!(await rig.evaluate(noteShown)));
    await rig.key('Tab');
    await rig.waitFor(noteShown, 'the note that the game has lost the keys');
    await rig.key('Tab', 8);
    await rig.waitFor(`!(${noteShown})`, 'the note to go');
    await rig.type('c');
    await rig.waitForRow(24, '?');
    await rig.key('Tab');
    await rig.waitFor(noteShown, 'the note again');
    const side = await rig.evaluate(`(() => {
      const box = document.querySelector('aside p').getBoundingClientRect();
      return [box.x + 10, box.y + 10];
    })()`);
    await rig.click(side[0], side[1]);
    await rig.waitFor(`!(${noteShown})`, 'the note to go after a click on the side panel');
    await rig.type('n');
    await rig.waitForRow(24, '? n');
  },

  // At a phone's sizes (touch), a tablet's and a laptop's: in a colour game the whole grid in
  // the window, no scrolling either way and no gap between wall rows on the screenshot; after
  // the end, its notice over the grid, and the side panel whole at 1280 x 800 and below.
  async layout(rig) {
    // 1280 x 713: the page of a 1280 x 800 window, under the browser's own bars.
    const sizes = [[390, 844, true], [844, 390, true], [768, 1024, true], [1366, 768, false], [1280, 800, false],
                   [1280, 713, false]];
    const landscapePhone = (width, height, mobile) => mobile && width === 844 && height === 390 && rig.engine === 'chromium';
    const look = (width, height, mobile) => rig.evaluate(`(() => {
      const inside = (box) => box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
      const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
      const box = document.getElementById('screen').getBoundingClientRect();
      const notice = document.getElementById('status').getBoundingClientRect();
      const aside = document.querySelector('aside');
      const root = document.documentElement;
      return {font: meanSneer.terminal.options.fontSize, grid: [grid.left, grid.top, grid.width, grid.height],
              checks: {resized: innerWidth === ${width} && innerHeight === ${height},
                       touchLayout: document.body.classList.contains('touch') === ${mobile}, gridInside: inside(grid),
                       // Fitted: one whole font size more would not fit, so the grid nearly fills its box.
                       fitted: grid.width >= box.width * 0.85 || grid.height >= box.height * 0.85,
                       noScroll: root.scrollWidth <= innerWidth && root.scrollHeight <= innerHeight,
                       sideWhole: getComputedStyle(aside).display === 'none' || aside.scrollHeight <= aside.clientHeight,
                       // A phone on its side: the rows the whole height, legible.
                       ...(${landscapePhone(width, height, mobile)} ? {legible: meanSneer.terminal.options.fontSize >= 14} : {}),
                       ...(document.body.classList.contains('ended') ?
                           {noticeInside: inside(notice), noticeOverGrid: notice.top >= grid.top && notice.bottom <= grid.bottom} : {})}};
    })()`);
    // Resizes and waits until the layout holds, or says which check does not.
    async function resize([width, height, mobile]) {
      await rig.setViewport(width, height, {mobile});
      const holds = (seen) => Object.values(seen.checks).every((value) => value === true);
      // The layout follows the resize, and the pointer's change, a few frames later: it has
      // settled once two looks a frame apart agree.
      const settled = async () => {
        const seen = JSON.stringify(await look(width, height, mobile));
        await rig.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
        const again = JSON.stringify(await look(width, height, mobile));
        return seen === again && holds(JSON.parse(again));
      };
      try {
        await rig.waitFor(settled, `the layout at ${width} x ${height}`, 5000);
      } catch (error) {
        // Said below, check by check.
      }
      const seen = await look(width, height, mobile);
      assert.ok(holds(seen), `at ${width} x ${height}: ${JSON.stringify(seen.checks)}`);
      return seen;
    }
    // A pixel row across a wall cell with nothing drawn in it, where two walls meet.
    async function seams(firstSeen, size) {
      let seen = firstSeen;
      const [width, height, mobile] = size;
      // The game plays on: only the walls that stood before the picture, a frame before it (for
      // the renderer), and after it are looked at.
      // A picture taken while the layout moved (a late relayout on a loaded machine) is taken
      // again once it holds, until the deadline.
      const deadline = Date.now() + 10000;
      let before, picture, after;
      for (;;) {
        before = await rig.cells();
        await rig.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
        picture = ReadPng(await rig.screenshot());
        after = await rig.cells();
        const now = (await look(width, height, mobile)).grid;
        if (JSON.stringify(now) === JSON.stringify(seen.grid)) break;
        if (Date.now() > deadline) {
          assert.deepStrictEqual(now, seen.grid, 'the grid moved under the picture');
        }
        seen = await resize(size);
      }
      const wall = (row, column) => before[row][column][0] === '\u2593' && after[row][column][0] === '\u2593';
      const [left, top, gridWidth, gridHeight] = seen.grid;
      const cellWidth = gridWidth / 80;
      const cellHeight = gridHeight / 25;
      const found = [];
      for (let row = 0; row + 1 < 25; row++) {
        for (let column = 0; column < 80; column++) {
          if (!wall(row, column) || !wall(row + 1, column)) continue;
          const x0 = Math.ceil(left + column * cellWidth) + 1;
          const x1 = Math.floor(left + (column + 1) * cellWidth) - 1;
          const y0 = Math.ceil(top + row * cellHeight) + 1;
          const y1 = Math.floor(top + (row + 2) * cellHeight) - 1;
          for (let y = y0; y <= y1; y++) {
            let lit = false;
            for (let x = x0; x <= x1 && !lit; x++) lit = Math.max(...picture.at(x, y)) > 24;
            if (!lit) found.push(`rows ${row + 1}-${row + 2}, column ${column + 1}, pixel row ${y}`);
          }
        }
      }
      assert.deepStrictEqual(found, [], `gaps between wall rows at ${size.join(' x ')}:\n${found.slice(0, 10).join('\n')}`);
    }
    await waitForTitle(rig);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
    const fonts = [];
    for (const size of sizes) {
      const seen = await resize(size);
      fonts.push(`${size[0]} x ${size[1]}: ${seen.font} px`);
      await seams(seen, size);
    }
    console.log(`${rig.engine}: the font at ${fonts.join(', ')}`);
    await rig.type('q');
    await waitForTitle(rig);
    await rig.type('q');
    await rig.waitFor('document.body.classList.contains("ended")', 'the game to end');
    for (const size of sizes) await resize(size);
  },

  // A phone held upright (390 x 844, touch): the pad below the screen, which is the full width;
  // a colour game played by touch alone, the question answered on the phone's keyboard, into
  // Game Over and c back to the title.
  async touch(rig) {
    await waitForTitle(rig);
    const layout = await rig.evaluate(`(() => {
      const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
      const pad = document.getElementById('pad').getBoundingClientRect();
      // Whole font sizes only: WebKit's cells at 8 px are 5 px wide, so there 7 px is the most.
      return {classes: document.body.className, fullWidth: grid.width >= innerWidth * 0.8,
              padBelow: pad.top >= grid.bottom, padShown: pad.width > 0 && pad.bottom <= innerHeight,
              noScroll: document.documentElement.scrollWidth <= innerWidth &&
                        document.documentElement.scrollHeight <= innerHeight,
              noPanning: getComputedStyle(document.querySelector('main')).touchAction};
    })()`);
    assert.deepStrictEqual(layout, {classes: layout.classes, fullWidth: true, padBelow: true, padShown: true,
                                    noScroll: true, noPanning: 'none'});
    assert.match(layout.classes, /touch/);
    await tapPad(rig, 'c');
    await rig.waitForRow(24, '?');
    // The question opens the answer line and gives it the focus, for the phone's keyboard.
    await rig.waitFor('document.activeElement === document.getElementById("line")', 'the answer line');
    await composeText(rig, 'yes');
    await rig.waitForRow(24, '? yes');
    // The phone keyboard's Enter answers; the pad's starts the game.
    await rig.key('Enter');
    await rig.waitForRow(23, '? yes');
    await rig.waitFor('document.activeElement !== document.getElementById("line")', 'the answer line to close');
    await tapPad(rig, '\r');
    await rig.waitForRow(24, doubled('Score: 0'));
    await playIntoTheEnemy(rig, undefined, (key) => tapPad(rig, key));
    await tapPad(rig, 'c');
    await rig.waitFor(async () => /^ {19}Score: +\d+$/.test((await rig.rows())[16]), 'the title');
    await tapPad(rig, '\r');
    await rig.waitForRow(24, doubled('Score: 0'));
  },

  // The same page from a plain static server: a game begins as from file://.
  async served(rig) {
    assert.match(rig.url, /^http:/);
    await waitForTitle(rig);
    await rig.key('Enter');
    await rig.waitForRow(24, doubled('Score: 0'));
  },

  // Only the keys the game takes are kept from the browser; its own shortcuts stay its own.
  async 'browser-keys'(rig) {
    await waitForTitle(rig);
    // Seen on the way in, judged once dispatched: the terminal stops the keys it takes.
    await rig.evaluate(`window.__keydowns = [];
      window.addEventListener('keydown', (event) => window.__keydowns.push(event), {capture: true});`);
    await rig.key('Backspace');
    await rig.key('Escape');
    await rig.key('Left');
    await rig.key('Tab');
    await rig.ctrl('f');
    const prevented = await rig.evaluate(`Object.fromEntries(window.__keydowns.map((event) =>
        [(event.ctrlKey ? 'Ctrl+' : '') + event.key, event.defaultPrevented]))`);
    assert.deepStrictEqual(prevented, {
      Backspace: true, Escape: true, ArrowLeft: true, Tab: false, 'Ctrl+f': false,
    });
    // F5 and Ctrl+R reload the page, as they do on any page.
    for (const reload of [() => rig.key('F5'), () => rig.ctrl('r')]) {
      await rig.evaluate('window.__beforeReload = true');
      await reload();
      await rig.waitFor('window.__beforeReload === undefined', 'the page to reload');
      await waitForTitle(rig);
    }
    // A click anywhere on the page gives the focus back to the game.
    await rig.evaluate('document.activeElement.blur()');
    await rig.page.send('Input.dispatchMouseEvent', {type: 'mousePressed', x: 1200, y: 700, button: 'left', clickCount: 1});
    await rig.page.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x: 1200, y: 700, button: 'left', clickCount: 1});
    await rig.waitFor('document.activeElement === meanSneer.terminal.textarea', 'the focus back');
    await waitForTitle(rig);
    // The page's one way in for a key, which the keyboard's events take too: Enter starts a game.
    await rig.evaluate(`meanSneer.pressKey('\\r')`);
    await rig.waitForRow(24, doubled('Score: 0'));
  },
};

const kEngineFlag = /^--engine=(chromium|firefox|webkit)$/;
const engine = (process.argv.slice(2).find((arg) => kEngineFlag.test(arg)) || '--engine=chromium')
    .match(kEngineFlag)[1];

async function main() {
  const [name, pageDir, binary, dumpTool] = process.argv.slice(2).filter((arg) => !kEngineFlag.test(arg));
  const run = kCases[name];
  if (!run || !pageDir) {
    console.error(`usage: node PageTest.js [--engine=chromium|firefox|webkit] ${Object.keys(kCases).join('|')} ` +
                  'PAGE_DIR [BINARY DUMP_TOOL]');
    process.exit(2);
  }
  // The served case: a plain static server of the page's folder, files as they are.
  const served = name === 'served' ? await StartStaticServer({'/': [pageDir]}) : null;
  const server = served && served.server;
  try {
    const where = served ? `${served.origin}/index.html` : pageDir;
    // A phone's size; where the engine cannot emulate a touch screen, the page is asked for its pad.
    const phone = name === 'touch' ? {width: 390, height: 844, mobile: true, query: engine === 'chromium' ? '' : '?pad'} : {};
    const rig = await PageRig.open(where, {engine, offlineAudioSeconds: name === 'tones' ? 3 : 0,
                                           beforeScripts: name === 'live-tones' ? kWatchAudio : '', ...phone});
    try {
      await run(rig, binary, dumpTool);
      const problems = await rig.problems();
      assert.deepStrictEqual(problems, [], 'the page reported problems:\n' + problems.join('\n'));
    } finally {
      await rig.close();
    }
  } finally {
    if (server) server.close();
  }
  console.log(`${engine} ${name}: passed`);
}

main().catch((error) => {
  console.error(`${engine} ${process.argv.slice(2).find((arg) => kCases[arg]) || ''}: FAILED`);
  console.error(error.stack || String(error));
  process.exit(1);
});
