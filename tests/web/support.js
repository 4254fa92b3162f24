// What the browser tests share: the page server on loopback, a browser with Debian's
// Chromium, and a phone's view of the game (state, places, touches, the menu).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const net = require('node:net');
const {spawn} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const pageDir = process.env.TOLVARIN_PAGE_DIR || path.resolve(__dirname, '../../build/web/page');
const chromium = process.env.TOLVARIN_CHROMIUM || '/usr/bin/chromium';
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const phoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                   'Chrome/120.0 Mobile Safari/537.36';
const browserArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                     '--no-default-browser-check'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The game's own page server (scripts/page_server.py) on the page folder, on loopback.
async function startServer(port, dir = pageDir) {
  const script = path.resolve(__dirname, '../../scripts/page_server.py');
  const server = spawn('python3', [script, '--port', String(port), '--bind', '127.0.0.1', '--directory', dir,
                                   '--quiet'], {stdio: ['ignore', 'ignore', 'pipe']});
  server.stderr.on('data', () => {});
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) return server;
    await sleep(100);
  }
  server.kill();
  throw new Error('the page server did not start on port ' + port);
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (!server || server.exitCode !== null) return resolve();
    server.once('exit', () => resolve());
    server.kill();
  });
}

function launch(extra = {}) {
  return puppeteer.launch({executablePath: chromium, headless: true, args: browserArgs, ...extra});
}

// Runs `action` and waits for the download it starts, into a fresh folder: the
// action's result, the file's name and path ('' when none came within `seconds`), and
// the folder, for the caller to remove.
async function downloadOf(browser, action, seconds = 15) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-downloads-'));
  const session = await browser.target().createCDPSession();
  try {
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
    const finished = new Promise((resolve) => {
      let name = '';
      session.on('Browser.downloadWillBegin', (e) => { name = e.suggestedFilename; });
      session.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') resolve(name); });
    });
    const result = await action();
    const name = await Promise.race([finished, sleep(seconds * 1000).then(() => '')]);
    return {result, name, file: name ? path.join(dir, name) : '', dir};
  } finally {
    await session.detach();
  }
}

// One page of the game, seen as a player on a phone sees it.
class PhonePage {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.problems = [];  // console errors and uncaught page errors
    page.on('console', (msg) => { if (msg.type() === 'error') this.problems.push('console: ' + msg.text()); });
    page.on('pageerror', (err) => this.problems.push('page: ' + err.message));
  }

  static async open(browser, url, {viewport = phone, before} = {}) {
    const page = await browser.newPage();
    if (before) await page.evaluateOnNewDocument(before);
    await page.emulate({viewport, userAgent: phoneAgent});
    const cdp = await page.createCDPSession();
    const phonePage = new PhonePage(page, cdp);
    if (url) await page.goto(url, {waitUntil: 'load'});
    return phonePage;
  }

  async state() {
    return this.page.evaluate(() => (window.tolvarin ? window.tolvarin.state() : null));
  }

  async waitFor(what, check, seconds) {
    const end = Date.now() + seconds * 1000;
    let last;
    while (Date.now() < end) {
      last = await this.state();
      if (last && check(last)) return last;
      await sleep(100);
    }
    assert.fail(`waited ${seconds} s for ${what}; last state: ${JSON.stringify(last)}`);
  }

  // A scene object's place on the page, in CSS pixels of the viewport, with its place in
  // the world.
  async placeOf(name) {
    return this.page.evaluate((objectName) => {
      const where = window.tolvarin.object(objectName);
      if (!where) return null;
      const rect = document.getElementById('canvas').getBoundingClientRect();
      return {
        active: where.active,
        x: rect.left + where.x * rect.width / where.canvasWidth,
        y: rect.top + where.y * rect.height / where.canvasHeight,
        worldX: where.worldX,
        worldY: where.worldY,
      };
    }, name);
  }

  async canvasRect() {
    return this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
  }

  // Headless Chromium now and then marks a lone page hidden for no reason of the page's:
  // its animation frames stop, the game pauses as it should, and touches (delivered with
  // the frames) wait forever. Showing the tab again lets both go on.
  async keepShown() {
    const hidden = await this.page.evaluate(() => document.visibilityState === 'hidden');
    if (hidden) await this.page.bringToFront();
    return hidden;
  }

  // Fingers on the screen, each with its own id, through the browser's touch input.
  async touch(type, points) {
    await this.keepShown();
    const sent = this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1})),
    });
    // A page hidden while the touch waits is shown again; the touch then arrives. The
    // look runs beside the touch and never delays it.
    const watch = setInterval(() => { this.keepShown().catch(() => {}); }, 2000);
    try {
      await sent;
    } finally {
      clearInterval(watch);
    }
  }

  async tapAt(x, y) {
    await this.touch('touchStart', [{x, y, id: 7}]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  async tapObject(name) {
    const where = await this.placeOf(name);
    assert.ok(where, `the scene has an object ${name}`);
    assert.ok(where.active, `${name} is showing`);
    await this.tapAt(where.x, where.y);
  }

  // Taps high on the screen, where no scene has a button, until `until` holds.
  async tapThrough(what, until, seconds) {
    const rect = await this.canvasRect();
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const s = await this.state();
      if (s && until(s)) return s;
      await this.tapAt(rect.left + rect.width / 2, rect.top + rect.height * 0.3);
      await sleep(700);
    }
    assert.fail(`tapped for ${seconds} s without reaching ${what}`);
  }

  // From a fresh page: the logo, the walkthrough (skipped when it offers to), the menu.
  async toMenu() {
    await this.waitFor('the game to start', (s) => s.scene !== '', 30);
    const rect = await this.canvasRect();
    const end = Date.now() + 90000;
    while (Date.now() < end) {
      const s = await this.state();
      if (s.scene === 'testmode') break;
      const skip = s.scene === 'start' ? await this.placeOf('skipB') : null;
      if (skip && skip.active) {
        await this.tapAt(skip.x, skip.y);
      } else {
        // High on the screen, where no scene has a button: a tap that lands just as the
        // menu opens must not press one.
        await this.tapAt(rect.left + rect.width / 2, rect.top + rect.height * 0.3);
      }
      await sleep(700);
    }
    const menu = await this.waitFor('the game scene', (s) => s.scene === 'testmode', 5);
    await sleep(500);
    const start = await this.placeOf('gameButton');
    assert.ok(start && start.active, 'the menu shows GAME START');
    return menu;
  }
}

module.exports = {pageDir, chromium, phone, phoneAgent, browserArgs, sleep, freePort, startServer, stopServer, launch,
                  downloadOf, PhonePage};
