// The reference page: an 80 x 25 xterm.js terminal that writes one line and then, for the echo
// reference, writes back every key it is given.
'use strict';
const terminal = new Terminal({cols: 80, rows: 25, scrollback: 0, fontSize: 16, lineHeight: 1});
terminal.open(document.getElementById('screen'));
terminal.onData((data) => terminal.write(data));
terminal.write('xterm.js writes one line\r\n');
terminal.focus();
window.meanSneer = {terminal};
