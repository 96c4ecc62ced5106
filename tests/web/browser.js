// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe):
// no port, no extra package. Each browser gets a fresh profile folder, removed when it closes.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class BrowserError extends Error {}

// The browser to run: $CHROMIUM, else chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new BrowserError('no chromium on PATH (scripts/install-deps.sh --web installs it; CHROMIUM=path names another)');
}

class Browser {
  // extraFlags add to the defaults (software WebGL through SwiftShader, sound without a gesture).
  // autoplay: false keeps the browser's rule that sound waits for a gesture.
  static async launch({ extraFlags = [], autoplay = true, timeoutMs = 30000 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quenvale-chromium-'));
    const flags = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : []),
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
      '--mute-audio',
      ...extraFlags,
    ];
    // Chromium's sandbox refuses to start as root; users' browsers keep it.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const child = spawn(findChromium(), [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    let stderr = '';
    child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const started = new Promise((resolve, reject) => {
      child.once('error', (e) => reject(new BrowserError(`chromium could not be started: ${e.message}`)));
      child.once('exit', (code, signal) => reject(new BrowserError(
        `chromium exited at start (${signal || code}): ${stderr.trim().split('\n').slice(-1)[0] || 'no message'}`)));
      browser.send('Browser.getVersion').then(resolve, reject);
    });
    try {
      browser.version = await withTimeout(started, timeoutMs, 'chromium did not answer on its debugging pipe');
    } catch (error) {
      await browser.close();
      throw error;
    }
    child.removeAllListeners('exit');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Map();   // "sessionId method" -> [callback]
    this.buffer = '';
    child.stdio[4].on('data', (chunk) => {
      this.buffer += chunk.toString('utf8');
      let end;
      while ((end = this.buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.stdio[3].on('error', () => {});
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new BrowserError(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const callback of this.listeners.get(`${message.sessionId || ''} ${message.method}`) || []) callback(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(sessionId, method, callback) {
    const key = `${sessionId || ''} ${method}`;
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(callback);
  }

  // A new tab with the given viewport; touch: a phone's touch screen instead of a mouse.
  async newPage({ width, height, deviceScaleFactor = 1, mobile = false, touch = false }) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
    if (touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.on(sessionId, 'Runtime.consoleAPICalled', (p) => {
      this.console.push(p.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
    });
    browser.on(sessionId, 'Runtime.exceptionThrown', (p) => {
      this.console.push(`exception: ${p.exceptionDetails.exception ? p.exceptionDetails.exception.description : p.exceptionDetails.text}`);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // Runs before any script of every document the page loads.
  addInitScript(source) { return this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }

  async goto(url) {
    const loaded = new Promise((resolve) => this.browser.on(this.sessionId, 'Page.loadEventFired', resolve));
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new BrowserError(`${url}: ${errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = new Promise((resolve) => this.browser.on(this.sessionId, 'Page.loadEventFired', resolve));
    await this.send('Page.reload', {});
    await loaded;
  }

  // The value of a JavaScript expression in the page (a promise is awaited).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) {
      throw new BrowserError(`in the page: ${exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text}`);
    }
    return result.value;
  }

  // Polls the expression every 50 ms until it is truthy; its value, or an error after timeoutMs.
  async waitFor(expression, timeoutMs, what) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until) {
        const log = this.console.slice(-5).join(' | ');
        throw new BrowserError(`timed out after ${timeoutMs / 1000} s waiting for ${what}${log ? ` (page console: ${log})` : ''}`);
      }
      await sleep(50);
    }
  }

  // One finger: down at `from`, moved in steps to `to`, lifted. CSS pixels, origin top-left.
  async swipe(from, to, { steps = 6, stepMs = 16 } = {}) {
    const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
    for (let i = 1; i <= steps; ++i) {
      await sleep(stepMs);
      const t = i / steps;
      await this.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }),
      });
    }
    await sleep(stepMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tap(at) { await this.swipe(at, at, { steps: 1, stepMs: 30 }); }

  // The left mouse button: pressed at `from`, dragged to `to`, released.
  async drag(from, to, { steps = 6, stepMs = 16 } = {}) {
    const mouse = (type, p, extra = {}) => this.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left', ...extra });
    await mouse('mouseMoved', from, { button: 'none' });
    await mouse('mousePressed', from, { buttons: 1, clickCount: 1 });
    for (let i = 1; i <= steps; ++i) {
      await sleep(stepMs);
      const t = i / steps;
      await mouse('mouseMoved', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }, { buttons: 1 });
    }
    await mouse('mouseReleased', to, { buttons: 0, clickCount: 1 });
  }

  // A key pressed and released, named as KeyboardEvent.key and .code name it.
  async press(key, code, keyCode) {
    for (const type of ['rawKeyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
      await sleep(30);
    }
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new BrowserError(`${what} within ${ms / 1000} s`)), ms); });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

module.exports = { Browser, BrowserError, sleep, withTimeout };
