// What the browser tests and tools do with the game's page: open it at a phone's size, read
// the state the game exposes (Module.quenvaleState), and play input scripts as real touches.
'use strict';
const fs = require('fs');
const path = require('path');
const { sleep } = require('./browser');

const ROOT = path.resolve(__dirname, '../..');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true, touch: true };
const START_MS = 60000;   // loading the page and its content on a busy machine

// Every sound the page makes also reaches an analyser, read by __quenvalePeak().
const LISTEN = `(() => {
  const analysers = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      analysers.push(analyser);
    }
    return result;
  };
  const samples = new Float32Array(2048);
  window.__quenvalePeak = () => {
    let peak = 0;
    for (const analyser of analysers) {
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
})();`;

// The page opened at a phone's size, its first frame drawn.
async function openGame(browser, url, page = null) {
  page = page || (await browser.newPage(PHONE));
  await page.addInitScript(LISTEN);
  await page.goto(url);
  await page.waitFor('typeof Module != "undefined" && Module.firstFrameAt', START_MS, 'the first frame');
  return page;
}

const state = (page) => page.evaluate('Module.quenvaleState()');
const settled = (page, ms = 30000) => page.waitFor('Module.quenvaleState().settled', ms, 'the game to settle');

// Script pixels (drawable pixels, origin bottom-left) in the page's CSS pixels.
async function cssScale(page) {
  return page.evaluate('Module.canvas.getBoundingClientRect().width / Module.canvas.width');
}

// Plays an input script's lines as real touches on the page (swipe, tap, wait, settle, press).
async function playByTouch(page, file) {
  const scale = await cssScale(page);
  const box = await page.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return { w: r.width, h: r.height }; })()');
  const centre = { x: box.w / 2, y: box.h / 2 };
  for (const [index, text] of fs.readFileSync(path.join(ROOT, file), 'utf8').split('\n').entries()) {
    const words = text.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length) continue;
    const [command, ...rest] = words;
    const where = `${file}:${index + 1}`;
    if (command === 'swipe') {
      const [dx, dy] = rest.map(Number);
      await page.swipe(centre, { x: centre.x + dx * scale, y: centre.y - dy * scale });
    } else if (command === 'tap') {
      const [x, y] = rest.map(Number);
      await page.tap({ x: x * scale, y: box.h - y * scale });
    } else if (command === 'press') {
      await page.tap(await page.evaluate(`Module.quenvalePressPoint(${JSON.stringify(rest.join(' '))})`));
    } else if (command === 'wait') {
      await sleep(Number(rest[0]) * 1000);
    } else if (command === 'settle') {
      await sleep(100);   // the touch reaches the game on its next frame
      await settled(page, (Number(rest[0]) || 30) * 1000);
    } else {
      throw new Error(`${where}: ${command} cannot be played by touch`);
    }
  }
}

module.exports = { PHONE, START_MS, openGame, state, settled, cssScale, playByTouch };
