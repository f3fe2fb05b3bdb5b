// The screen as a screen reader reads it. xterm.js's own rows are hidden from the accessibility
// tree, and its screen-reader mode would announce every character each board redraw writes, so
// the page keeps its own text of the screen: outside play, the lines shown (the title, the
// colour question and its answer as typed, "Redo from start"), the new ones announced; in play,
// only the status lines (score, spare lives, levels) and "Game Over", announced when they
// change, never the board.
'use strict';

// textBox holds the screen's text to read; newsBox, a polite live region, what has just changed.
function MeanSneerReader(terminal, textBox, newsBox) {
  let lastLines = [];
  let lastStatus = null;

  function rowText(y) {
    const buffer = terminal.buffer.active;
    const line = buffer.getLine(buffer.viewportY + y);
    return line ? line.translateToString(true).replace(/\s+$/, '') : '';
  }

  // A 40-column screen shows each cell over two terminal columns, the text in the left one.
  function undoubled(text) {
    const odd = [...text].filter((_, i) => i % 2 === 1);
    return odd.length > 0 && odd.every((c) => c === ' ')
        ? [...text].filter((_, i) => i % 2 === 0).join('') : text;
  }

  function count(text, glyph) { return [...text].filter((c) => c === glyph).length; }

  // Play shows the score on row 24, after the player's cell in the hidden mode.
  function playStatus(rows) {
    const scoreLine = undoubled(rows[23]).replace(/\s+/g, ' ').trim();
    const score = scoreLine.match(/Score: ?(\d+)/);
    if (!score) return null;
    const lives = count(rows[22], '\u263a');
    const status = [`Score: ${score[1]}`, lives === 1 ? '1 spare life' : `${lives} spare lives`,
                    `levels: ${count(rows[21], '$')}`];
    const over = undoubled(rows[24]).replace(/\s+/g, ' ').trim();
    if (over) status.push(over);
    return status;
  }

  function say(text) {
    if (text) newsBox.textContent = text;
  }

  function update() {
    // The status lines first: in play, which writes every turn, the rest is not read.
    const rows = new Array(terminal.rows).fill('');
    for (let y = 21; y < terminal.rows; y++) rows[y] = rowText(y);
    const status = playStatus(rows);
    if (status) {
      lastLines = [];
      if (lastStatus && status.join('\n') === lastStatus.join('\n')) return;
      textBox.textContent = status.join('\n');
      // Only what changed is said; a new game or life says all of it.
      say(lastStatus ? status.filter((item) => !lastStatus.includes(item)).join('. ')
                     : status.join('. '));
      lastStatus = status;
      return;
    }
    lastStatus = null;
    for (let y = 0; y < 21; y++) rows[y] = rowText(y);
    // Runs of blanks, which lay the screen out, read as one.
    const lines = rows.map((row) => row.trim().replace(/\s+/g, ' ')).filter((row) => row !== '');
    if (lines.join('\n') === lastLines.join('\n')) return;
    textBox.textContent = lines.join('\n');
    // The lines not shown before (a scroll moves lines without making them new).
    const before = new Map();
    for (const line of lastLines) before.set(line, (before.get(line) || 0) + 1);
    const fresh = lines.filter((line) => {
      const left = before.get(line) || 0;
      before.set(line, left - 1);
      return left <= 0;
    });
    say(fresh.join('. '));
    lastLines = lines;
  }

  terminal.onWriteParsed(update);
  return {update};
}
