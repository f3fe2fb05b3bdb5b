// The page: one xterm.js terminal of 80 x 25 cells, scaled to the window, with the game's module
// started on it. Keys reach the game as the bytes xterm.js makes of them, as from a terminal;
// only the keys the game takes are kept from the browser. Once the game has ended, a key or a
// click starts a fresh module instance, never the old one's main again, whose static state stays.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  // The smallest font the page picks, however small the window: below it the glyphs are no
  // longer told apart.
  const kMinimumFontPx = 6;
  // The PC's sixteen text colours, in the terminal's colour order.
  const kTheme = {
    foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa', cursorAccent: '#000000',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  // The keys without a character that the game reads (the line editor's, and any key for the
  // waits that take one); every other key without a character stays the browser's.
  const kGameKeys = new Set([
    'Enter', 'Backspace', 'Delete', 'Insert', 'Home', 'End', 'ArrowLeft', 'ArrowRight',
    'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Escape',
  ]);

  const screenBox = document.getElementById('screen');
  const status = document.getElementById('status');
  // The page's own font (font.js) first: its underscore lies inside the rows, which xterm.js
  // clips to the font's height rounded down, at every size.
  const terminal = new Terminal({
    cols: kColumns, rows: kRows, scrollback: 0, fontSize: 16, lineHeight: 1, letterSpacing: 0,
    fontFamily: '"Mean Sneer Mono", "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    theme: kTheme, cursorBlink: false, drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1, allowProposedApi: false,
  });
  const wakeTimer = MeanSneerWakeTimer();
  const tones = MeanSneerTones(() => window.meanSneerAudioContext || new AudioContext());

  let input = [];         // bytes typed and not yet taken by the game
  let wakeGame = null;    // ends the game's wait for input, while it waits
  let running = false;    // a module instance is running the game
  let swallowedKey = null;  // the key that started the game again, until it is let go

  // Ctrl+C is the colour question's way out; the browser's other shortcuts stay its own.
  function gameTakes(event) {
    if (event.altKey || event.metaKey) return false;
    if (event.ctrlKey) return !event.shiftKey && (event.key === 'c' || event.key === 'C');
    return event.key.length === 1 || kGameKeys.has(event.key);
  }

  terminal.attachCustomKeyEventHandler((event) => {
    if (swallowedKey !== null) {
      if (event.type === 'keyup' && event.key === swallowedKey) swallowedKey = null;
      if (event.type !== 'keydown' || event.key === swallowedKey) return false;
      swallowedKey = null;
    }
    if (!running) {
      if (event.type === 'keydown' && gameTakes(event)) {
        swallowedKey = event.key;
        event.preventDefault();
        startGame();
      }
      return false;
    }
    return gameTakes(event);
  });

  const encoder = new TextEncoder();
  terminal.onData((data) => {
    if (!running) return;
    for (const byte of encoder.encode(data)) input.push(byte);
    if (wakeGame) wakeGame();
  });

  // What the game's module reaches the page through (Module.page).
  function pageFor() {
    return {
      write(bytes) { terminal.write(bytes); },
      pendingInput() { return input.length; },
      takeInput(room) { return Uint8Array.from(input.splice(0, room)); },
      waitForInput(timeoutMs) {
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
      ended() {
        running = false;
        wakeGame = null;
        status.textContent = 'The game has ended. Press a key or click to play again.';
        document.body.classList.add('ended');
      },
    };
  }

  function startGame() {
    tones.stop();
    input = [];
    wakeGame = null;
    running = true;
    status.textContent = '';
    document.body.classList.remove('ended');
    terminal.reset();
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
  document.addEventListener('click', () => {
    if (!running) startGame();
    terminal.focus();
  });
  window.addEventListener('resize', fitToWindow);

  // For whoever scripts the page (its tests among them): the terminal the game draws in, the
  // waits' timer and the tones.
  window.meanSneer = {terminal, wakeTimer, tones, minimumFontSize: kMinimumFontPx};

  terminal.open(screenBox);
  MeanSneerReader(terminal, document.getElementById('screen-text'),
                  document.getElementById('screen-news'));
  fitToWindow();
  startGame();
})();
