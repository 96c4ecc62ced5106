// A picture of the game in headless Chromium at a phone's portrait viewport (390x844 CSS
// pixels at 2x), after an optional input script played as touches.
//   node --no-experimental-fetch tests/web/screenshot.js OUT.png [--scene FILE] [--input SCRIPT] [--build build/web]
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('./browser');
const { PHONE, openGame, settled, playByTouch } = require('./game');
const { serve } = require('./serve');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

async function main() {
  const out = process.argv[2];
  if (!out || out.startsWith('--')) throw new Error('usage: screenshot.js OUT.png [--scene FILE] [--input SCRIPT] [--build DIR]');
  const build = path.resolve(option('--build', path.resolve(__dirname, '../../build/web')));
  const scene = option('--scene', null);
  const script = option('--input', null);
  const server = await serve(build);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ ...PHONE, deviceScaleFactor: 2 });
    const query = scene ? `?scene=${encodeURIComponent(scene)}` : '';
    await openGame(browser, `http://127.0.0.1:${server.address().port}/${query}`, page);
    await settled(page);
    if (script) await playByTouch(page, script);
    await sleep(500);
    fs.writeFileSync(out, await page.screenshot());
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.log(`screenshot: ${error.message}`);
  process.exit(1);
});
