// The page: one xterm.js terminal of 80 x 25 cells, scaled to the window, with the game's module
// started on it. xterm.js only draws: the browser's key and paste events become PC key texts
// here, and pressKey hands each to the game, the one way a key reaches it; only the keys the
// game takes are kept from the browser. On a touch screen an on-screen pad and, while the game
// reads a line, a text input for the phone's keyboard hand their keys to pressKey too. Once the
// game has ended, a key or a click starts a fresh module instance, never the old one's main
// again, whose static state stays.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  // The smallest font the page picks, however small the window: below it the glyphs are no
  // longer told apart.
  const kMinimumFontPx = 6;
  // xterm.js's names of the sixteen colours, in the terminal's colour order, which is the order
  // of the palette the module hands over.
  const kThemeNames = [
    'black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
    'brightBlack', 'brightRed', 'brightGreen', 'brightYellow',
    'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite',
  ];
  // Ctrl+C, the colour question's way out, is the one Ctrl key the game takes: as on a PC, Ctrl
  // with a letter types the letter's place in the alphabet. The browser's other shortcuts stay
  // its own.
  const kCtrlC = '\x03';

  const screenBox = document.getElementById('screen');
  const status = document.getElementById('status');
  const pad = document.getElementById('pad');
  const line = document.getElementById('line');
  const more = document.getElementById('more');
  // The page's own font (font.js) first: its underscore lies inside the rows, which xterm.js
  // clips to the font's height rounded down, at every size.
  const terminal = new Terminal({
    cols: kColumns, rows: kRows, scrollback: 0, fontSize: 16, lineHeight: 1, letterSpacing: 0,
    fontFamily: '"Mean Sneer Mono", "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    cursorBlink: false, drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1, allowProposedApi: false,
  });
  const wakeTimer = MeanSneerWakeTimer();
  const tones = MeanSneerTones(() => window.meanSneerAudioContext || new AudioContext());

  // The keys without a character that the game reads, by DOM key name, with the PC key text
  // each types, as the module hands them over (gameKey); every other key without a character
  // stays the browser's.
  const gameKeys = new Map();
  let keys = [];          // PC key texts typed and not yet taken by the game
  let earlyKeys = [];     // keys typed before the module had named its keys, with their texts
  let wakeGame = null;    // ends the game's wait for keys, while it waits
  let running = false;    // a module instance is running the game
  let swallowedKey = null;  // the key that started the game again, until it is let go
  let run = 0;            // counts the module instances started

  // The one way into the game: a PC key text, one character (Enter is code 13) or code 0 and
  // the key's scan code.
  function pressKey(pcKeyText) {
    if (!running) return;
    keys.push(pcKeyText);
    if (wakeGame) wakeGame();
  }

  // The PC key text of a key event, or null where the key stays the browser's.
  function keyTextOf(event) {
    if (event.altKey || event.metaKey) return null;
    if (event.ctrlKey) return !event.shiftKey && (event.key === 'c' || event.key === 'C') ? kCtrlC : null;
    if (gameKeys.has(event.key)) return gameKeys.get(event.key);
    return [...event.key].length === 1 ? event.key : null;
  }

  terminal.attachCustomKeyEventHandler((event) => {
    if (swallowedKey !== null) {
      if (event.type === 'keyup' && event.key === swallowedKey) swallowedKey = null;
      if (event.type !== 'keydown' || event.key === swallowedKey) return false;
      swallowedKey = null;
    }
    if (event.type !== 'keydown') return false;
    const text = keyTextOf(event);
    // Before the module has named its keys, the keys typed wait, in order, until it has.
    if (running && gameKeys.size === 0) earlyKeys.push({name: event.key, text});
    if (text === null) return false;
    event.preventDefault();
    if (!running) {
      swallowedKey = event.key;
      startGame();
    } else if (gameKeys.size > 0) {
      pressKey(text);
    }
    return false;
  });

  // A paste types its characters, each line's end as Enter.
  screenBox.addEventListener('paste', (event) => {
    event.preventDefault();
    event.stopPropagation();
    const text = (event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    for (const character of text.replace(/\r?\n/g, '\r')) pressKey(character);
  }, {capture: true});

  // The keys typed before the module named its own, now that it has.
  function takeEarlyKeys() {
    for (const {name, text} of earlyKeys.splice(0)) {
      const named = gameKeys.has(name) ? gameKeys.get(name) : text;
      if (named !== null) pressKey(named);
    }
  }

  // What the game's module reaches the page through (Module.page).
  function pageFor() {
    return {
      write(bytes) { terminal.write(bytes); },
      palette(colours) {
        const theme = {foreground: colours[7], background: colours[0], cursor: colours[7],
                       cursorAccent: colours[0]};
        kThemeNames.forEach((name, i) => { theme[name] = colours[i]; });
        terminal.options.theme = theme;
      },
      gameKey(name, text) { gameKeys.set(name, text); },
      pendingKeys() {
        takeEarlyKeys();
        return keys.length;
      },
      takeKeys(room) {
        takeEarlyKeys();
        return keys.splice(0, room);
      },
      waitForKeys(timeoutMs) {
        return new Promise((resolve) => {
          let timer = null;
          wakeGame = () => {
            if (timer !== null) wakeTimer.cancel(timer);
            wakeGame = null;
            resolve();
          };
          if (timeoutMs >= 0) timer = wakeTimer.after(timeoutMs, wakeGame);
        });
      },
      tones,
      readingLine(reading) { lineOpen(reading); },
      ended() {
        running = false;
        wakeGame = null;
        lineOpen(false);
        // xterm.js parses what it is given in a later task: the notice waits for the last frame
        // to be on the screen, unless a key has started a fresh game by then.
        const endedRun = run;
        terminal.write('', () => {
          if (run !== endedRun) return;
          status.textContent = 'The game has ended. Press a key or click to play again.';
          document.body.classList.add('ended');
        });
      },
    };
  }

  function startGame() {
    run++;
    tones.stop();
    keys = [];
    earlyKeys = [];
    wakeGame = null;
    running = true;
    status.textContent = '';
    document.body.classList.remove('ended');
    terminal.reset();
    lineOpen(false);
    terminal.focus();
    MeanSneer({
      page: pageFor(),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    }).catch((error) => {
      running = false;
      status.textContent = 'The game stopped: ' + error;
      console.error(error);
    });
  }

  // ---- Touch: the pad, and the phone's keyboard for the colour question. ----
  // The pad acts on the press, not on the click a tap makes later, and leaves the focus where
  // it is, so that a phone's keyboard neither opens nor closes under the thumb.
  function padPress(event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    if (!running) {
      startGame();
      return;
    }
    pressKey(button.dataset.key);
  }
  pad.addEventListener('pointerdown', padPress);
  pad.addEventListener('mousedown', (event) => event.preventDefault());

  // The typed line: text an input method composes (Android's keyboards send keydown 229,
  // "Unidentified", then the text) is taken once the composition ends, each character a key.
  function takeLine() {
    const text = line.value;
    line.value = '';
    for (const character of text) pressKey(character);
  }
  line.addEventListener('input', (event) => {
    if (!event.isComposing) takeLine();
  });
  line.addEventListener('compositionend', takeLine);
  line.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.keyCode !== 13) return;
    event.preventDefault();
    takeLine();
    pressKey('\r');
  });

  // While the game reads a line, a touch screen's player answers on the phone's keyboard.
  function lineOpen(reading) {
    document.body.classList.toggle('reading', reading);
    if (!document.body.classList.contains('touch')) return;
    if (reading) {
      line.value = '';
      line.focus();
    } else if (document.activeElement === line) {
      line.blur();
    }
  }

  // ---- Focus: shown plainly when the game's keys go elsewhere. ----
  function showFocus() {
    const active = document.activeElement;
    const gameHasKeys = active === terminal.textarea || active === line;
    const touch = document.body.classList.contains('touch');
    document.body.classList.toggle('unfocused', running && !touch && !gameHasKeys);
  }
  document.addEventListener('focusin', showFocus);
  document.addEventListener('focusout', () => setTimeout(showFocus, 0));

  // ---- Layout: which controls the window and the pointer call for (page.css lays them out). ----
  const coarsePointer = window.matchMedia('(pointer: coarse)');
  const smallWindow = window.matchMedia('(max-width: 900px), (max-height: 500px)');
  const portrait = window.matchMedia('(max-aspect-ratio: 1/1)');
  // index.html?pad shows the pad on any device, for a touch screen that reports a fine pointer.
  const padAsked = new URLSearchParams(location.search).has('pad');
  function chooseLayout() {
    const touch = coarsePointer.matches || padAsked;
    document.body.classList.toggle('touch', touch);
    document.body.classList.toggle('compact', touch || smallWindow.matches);
    document.body.classList.toggle('portrait', portrait.matches);
    showFocus();
    relayout();
  }
  for (const query of [coarsePointer, smallWindow, portrait]) query.addEventListener('change', chooseLayout);
  more.addEventListener('click', () => {
    const open = document.body.classList.toggle('side-open');
    more.setAttribute('aria-expanded', String(open));
    more.textContent = open ? 'Back to the game' : 'Keys and description';
  });

  // The largest whole font size at which the 80 x 25 cells fit the screen's box.
  function fitToWindow() {
    const box = screenBox.getBoundingClientRect();
    const grid = terminal.element.querySelector('.xterm-screen');
    if (box.width <= 0 || box.height <= 0 || !grid) return;
    for (let attempt = 0; attempt < 4; attempt++) {
      const size = grid.getBoundingClientRect();
      if (size.width <= 0 || size.height <= 0) return;
      const scale = Math.min(box.width / size.width, box.height / size.height);
      const next = Math.max(kMinimumFontPx, Math.floor(terminal.options.fontSize * scale));
      if (next === terminal.options.fontSize) break;
      terminal.options.fontSize = next;
    }
    while (terminal.options.fontSize > kMinimumFontPx) {
      const size = grid.getBoundingClientRect();
      if (size.width <= box.width && size.height <= box.height) break;
      terminal.options.fontSize = terminal.options.fontSize - 1;
    }
  }

  // Audio may start only once the player has done something.
  function firstGesture() { tones.start(); }
  window.addEventListener('keydown', firstGesture, {capture: true});
  window.addEventListener('pointerdown', firstGesture, {capture: true});
  // A click gives the keys back to the game, but not one on a control of the page's own, nor a
  // tap on the open description, which would open a phone's keyboard over it.
  document.addEventListener('click', (event) => {
    if (event.target.closest('#controls, #more')) return;
    if (document.body.classList.contains('touch') && event.target.closest('aside')) return;
    if (!running) startGame();
    terminal.focus();
  });
  // The notices stand over the grid's middle, wherever the layout has put it (at the top in
  // portrait).
  function placeNotices() {
    const grid = terminal.element && terminal.element.querySelector('.xterm-screen');
    if (!grid) return;
    const box = grid.getBoundingClientRect();
    const stage = screenBox.parentElement;
    stage.style.setProperty('--grid-top', `${box.top - stage.getBoundingClientRect().top}px`);
    stage.style.setProperty('--grid-middle', `${box.top + box.height / 2 - stage.getBoundingClientRect().top}px`);
  }
  function relayout() {
    fitToWindow();
    placeNotices();
  }
  window.addEventListener('resize', relayout);
  new ResizeObserver(relayout).observe(screenBox);

  // For whoever scripts the page (its tests among them): the terminal the game draws in, the
  // way a key reaches the game, the waits' timer and the tones.
  window.meanSneer = {terminal, pressKey, wakeTimer, tones, minimumFontSize: kMinimumFontPx};

  terminal.open(screenBox);
  MeanSneerReader(terminal, document.getElementById('screen-text'),
                  document.getElementById('screen-news'));
  chooseLayout();
  startGame();
})();
