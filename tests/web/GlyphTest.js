// Every glyph the game draws, whole in its cell at every font size the page can pick:
// node GlyphTest.js PAGE_DIR. The page's own terminal, its game ended so that nothing else
// writes, shows each glyph alone among blank cells of the game's explicit black, at each whole
// size from the page's floor (meanSneer.minimumFontSize) to 80 px; a screenshot at one device
// pixel a CSS pixel is read back. A glyph fails with no lit pixel in its cell, or with a lit
// pixel more than one device pixel outside it (a shade glyph fills its cell and may meet its
// neighbours: two); GLYPH_PNG_DIR keeps each size's screenshot. Then, at 1366 x 768, the face of
// a game keeps its mouth on screen.
'use strict';

const assert = require('assert');
const fs = require('fs');
const {PageRig} = require('./PageRig');
const {ReadPng} = require('./Png');

const kMaximumSizePx = 80;
const kGlyphs = [...'_\\/\u2593\u263a$x0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz:<>().,?!-'];
const kShades = new Set(['\u2591', '\u2592', '\u2593', '\u2588']);
// Glyphs per row of the pattern; each stands between blanks, with a blank row under it.
const kPerRow = 12;
const kLit = 60;

// A screenshot's pixels, each lit where its brightest channel reaches kLit.
function DecodePng(png) {
  const image = ReadPng(png);
  return {width: image.width, height: image.height, lit: (x, y) => Math.max(...image.at(x, y)) >= kLit};
}

// The pattern: the screen cleared in white on the game's explicit black, then each glyph at
// row 2k+1, column 2j+2 (from 1).
function Pattern() {
  let bytes = '\x1b[0;97;40m\x1b[2J';
  kGlyphs.forEach((glyph, i) => {
    bytes += `\x1b[${2 * Math.floor(i / kPerRow) + 1};${2 * (i % kPerRow) + 2}H${glyph}`;
  });
  return bytes + '\x1b[?25l';
}

// The grid's cell edges in CSS pixels: each row's box, and the columns' even split of the width.
const kGeometry = `(() => {
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const rows = [...document.querySelectorAll('.xterm-rows > div')].map((row) => {
    const box = row.getBoundingClientRect();
    return [box.top, box.bottom];
  });
  return JSON.stringify({left: screen.left, cellWidth: screen.width / meanSneer.terminal.cols, rows});
})()`;

const kTwoFrames = 'new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))';

async function CheckSize(rig, sizePx) {
  await rig.evaluate(`meanSneer.terminal.options.fontSize = ${sizePx}`);
  await rig.evaluate(`new Promise((resolve) => meanSneer.terminal.write(${JSON.stringify(Pattern())}, resolve))`,
                     {awaitPromise: true});
  await rig.evaluate(kTwoFrames, {awaitPromise: true});
  const geometry = JSON.parse(await rig.evaluate(kGeometry));
  const rowsUsed = 2 * Math.ceil(kGlyphs.length / kPerRow);
  const width = Math.ceil(geometry.left + geometry.cellWidth * 2 * (kPerRow + 1));
  const height = Math.ceil(geometry.rows[rowsUsed][1]);
  const {data} = await rig.page.send('Page.captureScreenshot', {
    format: 'png', clip: {x: 0, y: 0, width, height, scale: 1},
  });
  if (process.env.GLYPH_PNG_DIR) fs.writeFileSync(`${process.env.GLYPH_PNG_DIR}/${sizePx}.png`, Buffer.from(data, 'base64'));
  const image = DecodePng(Buffer.from(data, 'base64'));
  const faults = [];
  kGlyphs.forEach((glyph, i) => {
    const row = 2 * Math.floor(i / kPerRow);
    const column = 2 * (i % kPerRow) + 1;
    const [top, bottom] = geometry.rows[row];
    const left = geometry.left + column * geometry.cellWidth;
    const right = left + geometry.cellWidth;
    const slack = kShades.has(glyph) ? 2 : 1;
    let inside = 0;
    let outside = 0;
    // The cell and its blank neighbours all round, short of the next glyphs' edges by two pixels
    // (as far as those may reach out): whatever is lit there is this glyph's.
    const marginX = geometry.cellWidth - 2;
    const marginY = bottom - top - 2;
    for (let y = Math.max(0, Math.ceil(top - marginY)); y < Math.min(image.height, Math.floor(bottom + marginY)); y++) {
      for (let x = Math.max(0, Math.ceil(left - marginX)); x < Math.min(image.width, Math.floor(right + marginX)); x++) {
        if (!image.lit(x, y)) continue;
        // How far the pixel's centre lies outside the cell: beyond slack + 0.5, the whole pixel
        // lies more than slack outside.
        const dx = Math.max(left - (x + 0.5), x + 0.5 - right, 0);
        const dy = Math.max(top - (y + 0.5), y + 0.5 - bottom, 0);
        if (dx === 0 && dy === 0) inside++;
        else if (Math.max(dx, dy) > slack + 0.5) outside++;
      }
    }
    if (inside === 0) faults.push(`${sizePx} px: ${JSON.stringify(glyph)} has no lit pixel in its cell`);
    if (outside > 0) faults.push(`${sizePx} px: ${JSON.stringify(glyph)} has ${outside} pixels more than ${slack} outside its cell`);
  });
  return faults;
}

// The mouth of each face in a game at 1366 x 768: the cell of its "_" holds lit pixels.
async function CheckMouths(pageDir) {
  const rig = await PageRig.open(pageDir, {width: 1366, height: 768});
  try {
    await rig.waitForRow(17, ' '.repeat(19) + 'Score:  0');
    await rig.key('Enter');
    await rig.waitForRow(24, [...'Score: 0'].join(' '));
    // The player's face; the enemy's mouth is the same glyph at the same size, whole by the
    // sizes' check, and the enemy comes into view only when it likes.
    const mouthsOf = (rows) => rows.flatMap((text, row) => [...text].flatMap((c, column) => (c === '_' ? [[row, column]] : [])));
    await rig.waitFor(async () => mouthsOf(await rig.rows()).length >= 1, 'the face in view');
    await rig.evaluate(kTwoFrames, {awaitPromise: true});
    const mouths = mouthsOf(await rig.rows());
    const geometry = JSON.parse(await rig.evaluate(kGeometry));
    const {data} = await rig.page.send('Page.captureScreenshot', {format: 'png'});
    const image = DecodePng(Buffer.from(data, 'base64'));
    for (const [row, column] of mouths) {
      const [top, bottom] = geometry.rows[row];
      const left = geometry.left + column * geometry.cellWidth;
      let lit = 0;
      for (let y = Math.floor(top); y < Math.ceil(bottom); y++) {
        for (let x = Math.floor(left); x < Math.ceil(left + geometry.cellWidth); x++) {
          if (x < image.width && y < image.height && image.lit(x, y)) lit++;
        }
      }
      assert.ok(lit > 0, `the mouth at row ${row + 1}, column ${column + 1} has no lit pixel\n` + await rig.picture());
    }
    console.log(`mouths at 1366 x 768: ${mouths.length}, font ${await rig.evaluate('meanSneer.terminal.options.fontSize')} px`);
  } finally {
    await rig.close();
  }
}

async function main() {
  const [pageDir] = process.argv.slice(2);
  // A window that holds the pattern at the largest size: a screenshot beyond it would resize
  // the page, which fits its font to the window again.
  const rig = await PageRig.open(pageDir, {width: 1400, height: 1900});
  const faults = [];
  let floorPx = 0;
  try {
    await rig.waitForRow(17, ' '.repeat(19) + 'Score:  0');
    await rig.type('q');
    await rig.waitFor('document.body.classList.contains("ended")', 'the game to end');
    // The grid laid out from the window's top left corner, as large as it grows, nothing beside it.
    await rig.evaluate(`(() => {
      const style = document.createElement('style');
      style.textContent = '#screen { overflow: visible; align-items: flex-start; justify-content: flex-start; } aside { display: none; }';
      document.head.appendChild(style);
    })()`);
    floorPx = await rig.evaluate('meanSneer.minimumFontSize');
    assert.strictEqual(floorPx, 6, "the page's smallest font");
    for (let sizePx = floorPx; sizePx <= kMaximumSizePx; sizePx++) faults.push(...await CheckSize(rig, sizePx));
    const problems = await rig.problems();
    assert.deepStrictEqual(problems, [], problems.join('\n'));
  } finally {
    await rig.close();
  }
  assert.deepStrictEqual(faults, [], `${faults.length} faults:\n` + faults.join('\n'));
  console.log(`glyphs: ${kGlyphs.length} whole at every size from ${floorPx} to ${kMaximumSizePx} px`);
  await CheckMouths(pageDir);
  console.log('glyphs: passed');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
