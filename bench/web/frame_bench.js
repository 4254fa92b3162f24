// The browser frame: the game in Debian's headless Chromium on a 390x844 phone at device
// scale 3, against a floor page drawing one full-screen textured WebGL quad per frame on a
// canvas as large as the game's, in the same browser. Prints one line per goal (figure,
// floor, ratio, limit, pass or FAIL) and exits 3 when one is missed.
//   frame interval over 10 s of defended play: median <= 1.5x the floor's, p95 <= 3x
//   no long task over 100 ms after the menu shows
//   wasm memory at the end of run 3 <= 1.1x at the end of run 1
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {createRequire} = require('node:module');

const testsWeb = path.resolve(__dirname, '../../tests/web');
const puppeteer = createRequire(path.join(testsWeb, 'package.json'))('puppeteer-core');
const {sleep, freePort, startServer, stopServer, chromiumArgs, phoneUserAgent} =
    require(path.join(testsWeb, 'browser_support.js'));

const pageDir = process.env.TOLVARIN_PAGE_DIR || path.resolve(__dirname, '../../build/web/page');
const chromium = process.env.TOLVARIN_CHROMIUM || '/usr/bin/chromium';
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const playSeconds = 10;

// Installed before any page script: long tasks, and a frame recorder the bench turns on.
function watchPage() {
  window.benchLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.benchLongTasks.push({start: e.startTime, duration: e.duration});
  }).observe({type: 'longtask', buffered: true});
  window.benchFrames = [];
  window.benchRecord = (on) => {
    window.benchRecording = on;
    if (!on) return;
    let last = 0;
    const tick = (t) => {
      if (!window.benchRecording) return;
      if (last) window.benchFrames.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  };
}

function quantile(values, q) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : 0;
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(watchPage);
  await page.emulate({viewport: phone, userAgent: phoneUserAgent});
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

// Frame intervals (ms) over `seconds`, while `during` runs.
async function recordFrames(page, seconds, during = async () => sleep(seconds * 1000)) {
  await page.evaluate(() => { window.benchFrames = []; window.benchRecord(true); });
  await during();
  await page.evaluate(() => window.benchRecord(false));
  return page.evaluate(() => window.benchFrames);
}

// Drives the game through its page, as a player's fingers would.
class Player {
  constructor(page) {
    this.page = page;
  }

  async start() {
    this.cdp = await this.page.createCDPSession();
  }

  state() {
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
    throw new Error(`waited ${seconds} s for ${what}; last state: ${JSON.stringify(last)}`);
  }

  placeOf(name) {
    return this.page.evaluate((objectName) => {
      const where = window.tolvarin.object(objectName);
      if (!where) return null;
      const rect = document.getElementById('canvas').getBoundingClientRect();
      return {active: where.active, x: rect.left + where.x * rect.width / where.canvasWidth,
              y: rect.top + where.y * rect.height / where.canvasHeight};
    }, name);
  }

  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1})),
    });
  }

  async tapAt(x, y) {
    await this.touch('touchStart', [{x, y, id: 7}]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  async tapObject(name) {
    const where = await this.placeOf(name);
    if (!where || !where.active) throw new Error(`${name} is not showing`);
    await this.tapAt(where.x, where.y);
  }

  // Through the logo and the walkthrough (skipped where it offers to) to the menu.
  async toMenu() {
    await this.waitFor('the game to start', (s) => s.scene !== '', 60);
    const end = Date.now() + 120000;
    while (Date.now() < end) {
      const s = await this.state();
      if (s.scene === 'testmode' && s.state === 0) break;
      const skip = s.scene === 'start' ? await this.placeOf('skipB') : null;
      if (skip && skip.active) {
        await this.tapAt(skip.x, skip.y);
      } else {
        await this.tapAt(phone.width / 2, phone.height * 0.3);
      }
      await sleep(700);
    }
    await this.waitFor('the menu', (s) => s.scene === 'testmode' && s.state === 0, 10);
    await sleep(500);
  }

  // A game-mode run from the menu; `defended` seconds with a finger on each half, then
  // the shield is left to fall, to the result.
  async run(defended, whilePlaying = async () => sleep(defended * 1000)) {
    await this.tapObject('gameButton');
    await this.waitFor('the run', (s) => s.state === 2, 20);
    if (defended > 0) {
      await this.touch('touchStart', [{x: phone.width * 0.15, y: phone.height * 0.55, id: 1},
                                      {x: phone.width * 0.85, y: phone.height * 0.55, id: 2}]);
      await whilePlaying();
      await this.touch('touchEnd', []);
    }
    await this.waitFor('the end of the run', (s) => s.state === 10, 600);
  }

  wasmBytes() {
    return this.page.evaluate(() => (Module.asm && Module.asm.memory ? Module.asm.memory.buffer.byteLength
                                      : Module.HEAPU8 ? Module.HEAPU8.buffer.byteLength : -1));
  }

  // Back to the boot scene and on to the menu, as the result's button does.
  async again() {
    const end = Date.now() + 30000;
    while (Date.now() < end) {
      const where = await this.placeOf('restartButton');
      if (where && where.active) break;
      await sleep(200);
    }
    await this.tapObject('restartButton');
    await this.waitFor('the boot scene', (s) => s.scene !== 'testmode', 20);
    await this.toMenu();
  }
}

function row(goal, figure, floor, ratio, most) {
  return {goal, figure, floor, ratio, limit: `<= ${most}`, pass: ratio <= most};
}

async function measure(browser, origin) {
  const rows = [];
  const game = await openPage(browser, `${origin}/`);
  const player = new Player(game);
  await player.start();
  await player.toMenu();
  const menuAt = await game.evaluate(() => performance.now());
  const size = await game.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height};
  });
  let frames = [];
  await player.run(playSeconds, async () => { frames = await recordFrames(game, playSeconds); });
  const run1 = await player.wasmBytes();
  for (let i = 0; i < 2; ++i) {
    await player.again();
    await player.run(0);
  }
  const run3 = await player.wasmBytes();
  const longTasks = await game.evaluate((from) => window.benchLongTasks.filter((t) => t.start >= from), menuAt);
  await game.close();
  const floorPage = await openPage(browser, `${origin}/floor/floor.html?w=${size.w}&h=${size.h}`);
  await sleep(1000);
  const floor = await recordFrames(floorPage, playSeconds);
  await floorPage.close();
  const ms = (v) => `${v.toFixed(1)} ms`;
  const [gm, fm, gp, fp] = [quantile(frames, 0.5), quantile(floor, 0.5), quantile(frames, 0.95), quantile(floor, 0.95)];
  const canvas = `${size.w}x${size.h}`;
  rows.push(row(`browser frame interval median, ${canvas}`, ms(gm), `${ms(fm)} (one WebGL quad)`, gm / fm, 1.5));
  rows.push(row(`browser frame interval p95, ${canvas}`, ms(gp), `${ms(fp)} (one WebGL quad)`, gp / fp, 3));
  const worst = longTasks.reduce((m, t) => Math.max(m, t.duration), 0);
  rows.push(row('browser long tasks after the menu', `${longTasks.length}, longest ${ms(worst)}`, '100 ms',
                worst / 100, 1));
  rows.push(row('browser wasm memory, end of run 3 / run 1', `${(run3 / 1048576).toFixed(1)} MB`,
                `${(run1 / 1048576).toFixed(1)} MB`, run3 / run1, 1.1));
  return rows;
}

function print(rows) {
  const w = (k) => Math.max(k.length, ...rows.map((r) => r[k].length));
  const [wg, wf, wl] = [w('goal'), w('figure'), w('floor')];
  const line = (g, f, fl, r, l, v) =>
    console.log(`${g.padEnd(wg)}  ${f.padEnd(wf)}  ${fl.padEnd(wl)}  ${r.padStart(9)}  ${l.padEnd(8)}  ${v}`);
  console.log('');
  line('goal', 'figure', 'floor', 'ratio', 'goal', 'result');
  for (const r of rows) line(r.goal, r.figure, r.floor, r.ratio.toPrecision(3), r.limit, r.pass ? 'pass' : 'FAIL');
}

async function main() {
  if (!fs.existsSync(path.join(pageDir, 'tolvarin.wasm'))) throw new Error(`no build in ${pageDir}`);
  // The game's page at /, the floor page at /floor/: one folder served, both on one origin.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-bench-web-'));
  fs.cpSync(pageDir, root, {recursive: true});
  fs.mkdirSync(path.join(root, 'floor'));
  fs.copyFileSync(path.join(__dirname, 'floor.html'), path.join(root, 'floor', 'floor.html'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-bench-chromium-'));
  const port = await freePort();
  const server = await startServer(port, root);
  let browser;
  try {
    browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile,
                                      args: chromiumArgs});
    const rows = await measure(browser, `http://127.0.0.1:${port}`);
    print(rows);
    return rows.every((r) => r.pass) ? 0 : 3;
  } finally {
    if (browser) await browser.close();
    await stopServer(server);
    fs.rmSync(root, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error('bench-web: ' + e.message);
  process.exit(1);
});
