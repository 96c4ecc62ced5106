// The browser build's tests: the game's rules under node against the stored native traces,
// then the page in headless Chromium at a phone's portrait viewport with touch emulation.
//   node --no-experimental-fetch tests/web/run.js [--build build/web] [--only NAME]
// Prints a line per test and then "N passed, N failed"; exits 1 when any failed, or when the
// browser cannot start (said in one line).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, BrowserError, sleep, withTimeout } = require('./browser');
const { decodePng } = require('./png');
const { PHONE, START_MS, openGame, state, settled, cssScale, playByTouch } = require('./game');
const { serve } = require('./serve');

const ROOT = path.resolve(__dirname, '../..');
const PREFERENCES = '/home/web_user/.config/quenvale';
const TEST_MS = 240000;   // the longest test, a level played by touch, takes well under a minute   // the page's preferences folder, kept in IndexedDB

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}
const BUILD = path.resolve(option('--build', path.join(ROOT, 'build/web')));
const ONLY = option('--only', null);

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The traces the native tests compare (tests/CMakeLists.txt's quenvale_trace lines).
function storedTraces() {
  const list = fs.readFileSync(path.join(ROOT, 'tests/CMakeLists.txt'), 'utf8');
  return [...list.matchAll(/^quenvale_trace\((\S+) (\S+) (\S+)\)/gm)].map((m) => ({
    name: m[1], scene: m[2], script: m[3] === '""' ? null : m[3],
  }));
}

function traceTest({ name, scene, script }) {
  return {
    name: `trace ${name} under node`,
    browser: false,
    run() {
      const args = ['--no-experimental-fetch', path.join(BUILD, 'game/quenvale.js'), 'run', '--headless', '--scene', scene, '--trace'];
      if (script) args.push('--input', script);
      const actual = execFileSync(process.execPath, args, { cwd: ROOT, maxBuffer: 1 << 28 });
      const expected = fs.readFileSync(path.join(ROOT, 'tests/traces', `${name}.trace`));
      if (!actual.equals(expected)) {
        const a = actual.toString().split('\n');
        const e = expected.toString().split('\n');
        let line = 0;
        while (line < a.length && a[line] === e[line]) ++line;
        throw new Error(`differs from tests/traces/${name}.trace at line ${line + 1}: ${(a[line] || '(end)').slice(0, 160)}`);
      }
    },
  };
}

// The node build reads script numbers without the floating-point from_chars its libc++ lacks:
// it must take and refuse the same words the native build does.
function scriptNumberTest() {
  return {
    name: 'script numbers read under node as natively',
    browser: false,
    run() {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quenvale-numbers-'));
      try {
        const cases = { '1.5': true, '-2': true, '.5': true, '5.': true, '1e2': true, '60': true,
                        '+1': false, '0x10': false, 'inf': false, 'nan': false, '1e39': false, '1,5': false, '2x': false };
        for (const [word, accepted] of Object.entries(cases)) {
          const script = path.join(folder, 'numbers.txt');
          fs.writeFileSync(script, `swipe ${word} 0\n`);
          let status = 0;
          let out = '';
          try {
            execFileSync(process.execPath, ['--no-experimental-fetch', path.join(BUILD, 'game/quenvale.js'), 'run', '--headless',
              '--scene', 'assets/levels/sandbox.json', '--input', script], { cwd: ROOT, stdio: 'pipe' });
          } catch (error) {
            status = error.status;
            out = String(error.stderr);
          }
          check(accepted ? status === 0 : out.includes(`'${word}' is not a number`),
            `'${word}' is ${accepted ? 'refused' : 'taken'} (exit ${status}${out ? `: ${out.trim()}` : ''})`);
        }
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
    },
  };
}

function blankness(png) {
  const { width, height, pixels } = decodePng(png);
  const colours = new Set();
  let differing = 0;
  const first = pixels.readUInt32BE(0);
  for (let i = 0; i < width * height; i += 7) {
    const value = pixels.readUInt32BE(i * 4);
    colours.add(value >>> 8);
    if (value !== first) ++differing;
  }
  return { colours: colours.size, share: differing / Math.ceil((width * height) / 7) };
}

const browserTests = [
  {
    name: 'a swipe moves the hero; the page shows the level, sounds, goes full screen and turns sideways',
    async run(browser, base) {
      const page = await openGame(browser, `${base}/?scene=assets/levels/sandbox.json`);
      check(await page.evaluate('Module.canvas.width') === PHONE.width * PHONE.deviceScaleFactor,
        'the canvas does not fill the page at the device pixel ratio');
      await settled(page);
      const before = (await state(page)).hero.tile;
      const scale = await cssScale(page);
      const c = { x: PHONE.width / 2, y: PHONE.height / 2 };
      await page.swipe(c, { x: c.x + 60 * scale, y: c.y + 60 * scale });   // East, as sandbox_walk starts
      await page.waitFor(`Module.quenvaleState().hero.tile[0] === ${before[0] + 1}`, 10000, 'the hero to step East');
      const shot = blankness(await page.screenshot());
      check(shot.colours > 100 && shot.share > 0.1, `the canvas looks blank (${shot.colours} colours, ${Math.round(shot.share * 100)}% drawn)`);
      await page.waitFor('window.__quenvalePeak() > 0.001', 10000, 'a sound to reach the analyser');
      // Full screen on request, from the page's button.
      const button = await page.evaluate('(() => { const r = document.getElementById("fullscreen").getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()');
      await page.tap(button);
      await page.waitFor('document.fullscreenElement !== null', 5000, 'full screen');
      // Turned sideways, the drawing buffer follows the page.
      await page.send('Emulation.setDeviceMetricsOverride', { ...PHONE, width: PHONE.height, height: PHONE.width });
      await page.waitFor(`Module.canvas.width === ${PHONE.height * PHONE.deviceScaleFactor} && Module.canvas.height === ${PHONE.width * PHONE.deviceScaleFactor}`,
        5000, 'the canvas to follow the page sideways');
    },
  },
  {
    name: 'sound waits for the first touch, then plays',
    launch: { autoplay: false },
    async run(browser, base) {
      const page = await openGame(browser, `${base}/?scene=assets/levels/sandbox.json`);
      const before = await page.evaluate('Module.quenvaleAudioContexts().map((c) => c.state)');
      check(before.length > 0 && before.every((s) => s === 'suspended'), `before any touch the sound is ${before.join(', ') || 'not made'}`);
      await page.tap({ x: 30, y: PHONE.height - 200 });
      await page.waitFor('Module.quenvaleAudioContexts().every((c) => c.state === "running")', 5000, 'the sound to start');
      await page.waitFor('window.__quenvalePeak() > 0.001', 10000, 'a sound to reach the analyser');
    },
  },
  {
    name: 'the mouse and the keys move the hero too',
    async run(browser, base) {
      const page = await browser.newPage({ width: 1280, height: 720 });
      await openGame(browser, `${base}/?scene=assets/levels/sandbox.json`, page);
      await settled(page);
      const start = (await state(page)).hero.tile;
      await page.drag({ x: 640, y: 360 }, { x: 700, y: 420 });   // East, as a swipe would
      await page.waitFor(`Module.quenvaleState().hero.tile[0] === ${start[0] + 1}`, 10000, 'the hero to step East after a drag');
      await settled(page);
      await page.press('ArrowLeft', 'ArrowLeft', 37);   // left on screen: West on this camera
      await page.waitFor(`Module.quenvaleState().hero.tile.join() === "${start.join()}"`, 10000, 'the hero to step back after a key');
    },
  },
  {
    name: 'a setting changed by touch is kept across a reload; Quit offers the game again',
    async run(browser, base) {
      const page = await openGame(browser, `${base}/`);
      await settled(page);
      check(!('Mute' in (await state(page)).preferences), 'a fresh profile already holds settings');
      await page.tap(await page.evaluate('Module.quenvalePressPoint("Settings")'));
      await page.waitFor('Module.quenvaleState().panels.includes("Settings")', 10000, 'the settings panel');
      await page.tap(await page.evaluate('Module.quenvalePressPoint("Mute")'));
      await page.tap(await page.evaluate('Module.quenvalePressPoint("Done")'));   // closing the panel saves
      await page.waitFor('Module.quenvaleState().preferences.Mute === 1', 10000, 'the mute setting to be saved');
      await page.waitFor('!Module.quenvalePersisting()', 10000, 'browser storage to be written');
      await page.reload();
      await page.waitFor('typeof Module != "undefined" && Module.firstFrameAt', START_MS, 'the first frame after the reload');
      const kept = (await state(page)).preferences;
      check(kept.Mute === 1, `after the reload the preferences read ${JSON.stringify(kept)}`);
      // Quit cannot close a page: it says so and offers the game again.
      await settled(page);
      await page.tap(await page.evaluate('Module.quenvalePressPoint("Quit")'));
      await page.waitFor('document.getElementById("status").textContent.includes("Tap to play again")', 10000, 'the page to offer the game again');
    },
  },
  {
    name: 'a corrupt preferences file in browser storage is set aside, not lost',
    async run(browser, base) {
      const page = await openGame(browser, `${base}/`);
      await page.evaluate(`FS.writeFile('${PREFERENCES}/preferences.json', '{"floats": {"MasterVolume": 0.5'); Module.quenvalePersist()`);
      await page.waitFor('!Module.quenvalePersisting()', 10000, 'browser storage to be written');
      await page.reload();
      await page.waitFor('typeof Module != "undefined" && Module.firstFrameAt', START_MS, 'the first frame after the reload');
      const warned = page.console.find((line) => line.includes('could not be read'));
      check(warned, `no warning about the corrupt file (console: ${page.console.slice(-3).join(' | ')})`);
      const files = await page.evaluate(`FS.readdir('${PREFERENCES}')`);
      check(files.some((f) => f.startsWith('preferences.json.corrupt-')), `the file was not set aside: ${files.join(', ')}`);
      check(JSON.stringify((await state(page)).preferences) === '{}', 'the corrupt values were read');
    },
  },
  {
    name: 'a scene that cannot be loaded is named on the page in one line',
    async run(browser, base) {
      const page = await browser.newPage(PHONE);
      await page.goto(`${base}/?scene=assets/levels/missing.json`);
      const text = await page.waitFor('document.getElementById("status").textContent.startsWith("quenvale: ") && document.getElementById("status").textContent',
        START_MS, 'the reason on the page');
      check(text.includes('assets/levels/missing.json') && !text.includes('\n'), `the page says: ${text}`);
    },
  },
  {
    name: 'a hint shows in the browser, searched for between frames',
    async run(browser, base) {
      const page = await browser.newPage({ width: 1280, height: 720 });
      await openGame(browser, `${base}/?scene=assets/levels/fiend_bridge.json`, page);
      await settled(page);
      const asked = Date.now();
      await page.press('h', 'KeyH', 72);
      await page.waitFor('Module.quenvaleState().hint === "swipe"', 10000, 'the hint arrow');
      console.log(`    the hint came ${Date.now() - asked} ms after the key`);
    },
  },
  {
    name: 'a shipped level played to its end by touch',
    async run(browser, base) {
      const page = await openGame(browser, `${base}/?scene=assets/levels/lava_crossing.json`);
      await settled(page);
      await playByTouch(page, 'content/scripts/lava_crossing_win.txt');
      // Where the native headless run of the same script leaves him: on the goal, alive.
      const trace = fs.readFileSync(path.join(ROOT, 'tests/traces/lava_crossing_win.trace'), 'utf8').trim().split('\n');
      const expected = JSON.parse(trace[trace.length - 1]).state.hero;
      const end = (await state(page)).hero;
      check(JSON.stringify(end) === JSON.stringify(expected), `the hero ends as ${JSON.stringify(end)}, natively as ${JSON.stringify(expected)}`);
    },
  },
];

async function main() {
  const tests = [...storedTraces().map(traceTest), scriptNumberTest(), ...browserTests].filter((t) => !ONLY || t.name.includes(ONLY));
  let passed = 0;
  let failed = 0;
  const report = (test, error, started) => {
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    if (error) {
      ++failed;
      console.log(`FAILED ${test.name} (${seconds} s): ${error.message}`);
    } else {
      ++passed;
      console.log(`ok ${test.name} (${seconds} s)`);
    }
  };
  for (const test of tests.filter((t) => t.browser === false)) {
    const started = Date.now();
    try {
      test.run();
      report(test, null, started);
    } catch (error) {
      report(test, error, started);
    }
  }
  const inBrowser = tests.filter((t) => t.browser !== false);
  if (inBrowser.length) {
    check(fs.existsSync(path.join(BUILD, 'index.html')), `${BUILD}/index.html is missing: scripts/web.sh builds it`);
    const server = await serve(BUILD);
    const base = `http://127.0.0.1:${server.address().port}`;
    try {
      for (const test of inBrowser) {
        const started = Date.now();
        // A page that never answers (a load event or a reply that does not come) fails the test
        // instead of holding the run; a test that fails is tried once more on a fresh browser,
        // and a fault that repeats fails.
        let error = null;
        for (let attempt = 1; attempt <= 2; ++attempt) {
          let browser;
          try {
            browser = await Browser.launch(test.launch);   // a fresh profile for each try
          } catch (e) {
            console.log(`web tests: the browser cannot start: ${e.message}`);
            process.exit(1);
          }
          try {
            await withTimeout(test.run(browser, base), TEST_MS, `${test.name}: no end`);
            error = null;
          } catch (e) {
            error = e;
          } finally {
            await withTimeout(browser.close(), 10000, 'the browser did not close').catch(() => {});
          }
          if (!error) break;
          if (attempt === 1) console.log(`retrying ${test.name}: ${error.message}`);
        }
        report(test, error, started);
      }
    } finally {
      server.close();
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.log(`web tests: ${error instanceof BrowserError ? '' : 'error: '}${error.message}`);
  process.exit(1);
});
