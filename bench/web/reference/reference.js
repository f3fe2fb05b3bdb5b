// The reference pages' script: an xterm.js terminal of the game's 80 x 25 cells, handed out as
// the game's page hands out its own (window.meanSneer), that writes one line, or with data-echo
// on the body, writes each key typed straight back from its key handler.
'use strict';

(function () {
  const terminal = new Terminal({cols: 80, rows: 25, scrollback: 0, cursorBlink: false});
  window.meanSneer = {terminal};
  terminal.open(document.getElementById('screen'));
  terminal.focus();
  if (document.body.hasAttribute('data-echo')) {
    terminal.onData((data) => terminal.write(data));
  } else {
    terminal.write('xterm.js');
  }
})();
