// Figures of the browser build, measured in one run beside the native game:
//   download size of the page's files, raw and compressed with gzip and brotli;
//   time from navigation to the first frame at a phone's portrait viewport;
//   frame time of the sandbox level in headless Chromium (WebGL 2 on SwiftShader, frames not
//   held to the display, each drawn to the end: the time between frames and the game's frame
//   itself) and in the native window under Xvfb with Mesa's llvmpipe (--no-vsync, the time
//   between presented frames), both at 1280x720.
//   node --no-experimental-fetch tests/web/measure.js [--build build/web] [--native build/release/quenvale] [--seconds S]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('./browser');
const { serve } = require('./serve');

const ROOT = path.resolve(__dirname, '../..');
function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}
const BUILD = path.resolve(option('--build', path.join(ROOT, 'build/web')));
const NATIVE = path.resolve(option('--native', path.join(ROOT, 'build/release/quenvale')));
const SECONDS = Number(option('--seconds', '8'));
const SCENE = 'assets/levels/sandbox.json';

const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

function sizes() {
  const rows = [];
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const data = fs.readFileSync(path.join(BUILD, name));
    const row = {
      name,
      raw: data.length,
      gzip: zlib.gzipSync(data, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    };
    for (const k of Object.keys(total)) total[k] += row[k];
    rows.push(row);
  }
  rows.push({ name: 'all', ...total });
  for (const r of rows) console.log(`size ${r.name.padEnd(10)} raw ${kib(r.raw).padStart(9)}  gzip ${kib(r.gzip).padStart(9)}  brotli ${kib(r.brotli).padStart(9)}`);
}

function summary(ms) {
  const sorted = [...ms].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = ms.reduce((a, b) => a + b, 0) / ms.length;
  return `median ${at(0.5).toFixed(2)} ms, 99th percentile ${at(0.99).toFixed(2)} ms, mean ${mean.toFixed(2)} ms over ${ms.length} frames`;
}

// Each of the page's animation-frame callbacks (the game's frame) is timed and followed by
// gl.finish, so a frame is drawn to the end by SwiftShader before the next starts, as llvmpipe
// draws it before the native window's swap returns.
const FRAMES = `(() => {
  window.__starts = [];
  window.__work = [];
  const native = window.requestAnimationFrame.bind(window);
  let gl = null;
  window.requestAnimationFrame = (callback) => native((t) => {
    const start = performance.now();
    callback(t);
    gl = gl || document.getElementById('canvas').getContext('webgl2');
    gl.finish();
    window.__starts.push(start);
    window.__work.push(performance.now() - start);
  });
})();`;

async function browserFigures(base) {
  let browser = await Browser.launch();
  try {
    const phone = await browser.newPage({ width: 390, height: 844, deviceScaleFactor: 3, mobile: true, touch: true });
    await phone.goto(`${base}/?scene=${SCENE}`);
    const first = await phone.waitFor('typeof Module != "undefined" && Module.firstFrameAt', 60000, 'the first frame');
    console.log(`first frame ${(first / 1000).toFixed(2)} s after navigation (phone portrait, 390x844 at 3x)`);
  } finally {
    await browser.close();
  }
  browser = await Browser.launch({ extraFlags: ['--disable-gpu-vsync', '--disable-frame-rate-limit'] });
  try {
    const page = await browser.newPage({ width: 1280, height: 720 });
    await page.addInitScript(FRAMES);
    await page.goto(`${base}/?scene=${SCENE}`);
    await page.waitFor('typeof Module != "undefined" && Module.firstFrameAt', 60000, 'the first frame');
    await sleep(2000);   // past loading and the first frames' compilation
    await page.evaluate('window.__starts.length = 0; window.__work.length = 0');
    await sleep(SECONDS * 1000);
    const starts = await page.evaluate('window.__starts');
    const work = await page.evaluate('window.__work');
    const ms = starts.slice(1).map((t, i) => t - starts[i]);
    const renderer = await page.evaluate(`(() => { const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl.getExtension('WEBGL_debug_renderer_info'); return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER); })()`);
    console.log(`frame time chromium 1280x720 (${renderer}): between frames ${summary(ms)}`);
    console.log(`frame time chromium 1280x720: the game's frame until drawn ${summary(work)}`);
  } finally {
    await browser.close();
  }
}

// The native window, unsynchronised, logs its frame times every two seconds.
function nativeFigures() {
  if (!fs.existsSync(NATIVE)) {
    console.log(`frame time native: ${NATIVE} is missing (scripts/test.sh builds it)`);
    return Promise.resolve();
  }
  const args = ['-a', '-s', '-screen 0 1280x720x24', NATIVE, '--scene', SCENE, '--size', '1280x720', '--no-vsync', '--verbose'];
  const child = spawn('xvfb-run', args, { cwd: ROOT, env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1', ALSOFT_DRIVERS: 'null' } });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  setTimeout(() => child.kill('SIGTERM'), (SECONDS + 3) * 1000);
  return new Promise((resolve) => child.on('exit', () => {
    const lines = out.split('\n').filter((l) => l.includes('Frame time:'));
    const last = lines.slice(1);   // the first window holds the start
    console.log(`frame time native 1280x720 (llvmpipe): ${last.length ? last.map((l) => l.replace(/^.*Frame time: /, '')).join('; ') : `no frame times logged (${out.trim().split('\n').slice(-1)[0]})`}`);
    resolve();
  }));
}

async function main() {
  sizes();
  const server = await serve(BUILD);
  try {
    await browserFigures(`http://127.0.0.1:${server.address().port}`);
  } finally {
    server.close();
  }
  await nativeFigures();
}

main().catch((error) => {
  console.log(`measure: ${error.message}`);
  process.exit(1);
});
