// The README's picture of the page: node tests/web/Screenshot.js PAGE_DIR OUT.png. The page in
// headless chromium at 1280 x 720, a colour game just begun.
'use strict';

const fs = require('fs');
const {PageRig} = require('./PageRig');

async function main() {
  const [pageDir, out] = process.argv.slice(2);
  const rig = await PageRig.open(pageDir, {width: 1280, height: 720});
  try {
    await rig.waitForRow(17, ' '.repeat(19) + 'Score:  0');
    await rig.key('Enter');
    await rig.waitForRow(24, [...'Score: 0'].join(' '));
    const {data} = await rig.page.send('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(out, Buffer.from(data, 'base64'));
  } finally {
    await rig.close();
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
