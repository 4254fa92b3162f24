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

// The browser tests' server, browser and phone page (and their puppeteer-core).
const {pageDir, phone: testPhone, sleep, freePort, startServer, stopServer, launch, PhonePage} =
    require(path.resolve(__dirname, '../../tests/web/support.js'));

const phone = {...testPhone, deviceScaleFactor: 3};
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

function openPage(browser, url) {
  return PhonePage.open(browser, url, {viewport: phone, before: watchPage});
}

// Frame intervals (ms) over `seconds`, while `during` runs.
async function recordFrames(page, seconds, during = async () => sleep(seconds * 1000)) {
  await page.evaluate(() => { window.benchFrames = []; window.benchRecord(true); });
  await during();
  await page.evaluate(() => window.benchRecord(false));
  return page.evaluate(() => window.benchFrames);
}

// Runs of the game on its page, as a player's fingers play them.
class Player {
  constructor(phonePage) {
    this.phone = phonePage;
  }

  // A game-mode run from the menu: `whilePlaying` with a finger on each half, then the
  // shield is left to fall, to the result.
  async run(whilePlaying) {
    await this.phone.tapObject('gameButton');
    await this.phone.waitFor('the run', (s) => s.state === 2, 20);
    if (whilePlaying) {
      await this.phone.touch('touchStart', [{x: phone.width * 0.15, y: phone.height * 0.55, id: 1},
                                            {x: phone.width * 0.85, y: phone.height * 0.55, id: 2}]);
      await whilePlaying();
      await this.phone.touch('touchEnd', []);
    }
    await this.phone.waitFor('the end of the run', (s) => s.state === 10, 600);
  }

  wasmBytes() {
    return this.phone.page.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.buffer.byteLength : -1));
  }

  // Back to the boot scene and on to the menu, as the result's restart button does.
  async again() {
    const end = Date.now() + 30000;
    while (Date.now() < end) {
      const where = await this.phone.placeOf('restartButton');
      if (where && where.active) break;
      await sleep(200);
    }
    await this.phone.tapObject('restartButton');
    await this.phone.waitFor('the boot scene', (s) => s.scene !== 'testmode', 20);
    await this.phone.toMenu();
  }
}

function row(goal, figure, floor, ratio, most) {
  return {goal, figure, floor, ratio, limit: `<= ${most}`, pass: ratio <= most};
}

async function measure(browser, origin) {
  const rows = [];
  const phonePage = await openPage(browser, `${origin}/`);
  const game = phonePage.page;
  const player = new Player(phonePage);
  await phonePage.toMenu();
  const menuAt = await game.evaluate(() => performance.now());
  const size = await game.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height};
  });
  let frames = [];
  await player.run(async () => { frames = await recordFrames(game, playSeconds); });
  const run1 = await player.wasmBytes();
  for (let i = 0; i < 2; ++i) {
    await player.again();
    await player.run(null);
  }
  const run3 = await player.wasmBytes();
  const longTasks = await game.evaluate((from) => window.benchLongTasks.filter((t) => t.start >= from), menuAt);
  await game.close();
  const floorPage = (await openPage(browser, `${origin}/floor/floor.html?w=${size.w}&h=${size.h}`)).page;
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
    // A loaded machine can keep the page busy for minutes; the bench waits rather than fails.
    browser = await launch({userDataDir: profile, protocolTimeout: 900000});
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
