// The browser build played in Debian's headless Chromium on an emulated phone: one
// browser profile for the whole file, so saved data and the service worker carry from
// one test to the next, as they would for one player.
'use strict';

const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const {pageDir, chromium, phone, sleep, freePort, startServer, stopServer, launch, PhonePage,
       downloadOf} = require('./support');

describe('the game in a phone browser', {concurrency: false}, () => {
  let browser;
  let page;
  let server;
  let port;
  let profile;
  let phonePage;
  let problems = [];  // console errors and uncaught page errors

  const state = () => phonePage.state();
  const waitFor = (what, check, seconds) => phonePage.waitFor(what, check, seconds);
  const placeOf = (name) => phonePage.placeOf(name);
  const canvasRect = () => phonePage.canvasRect();
  const touch = (type, points) => phonePage.touch(type, points);
  const tapAt = (x, y) => phonePage.tapAt(x, y);
  const tapObject = (name) => phonePage.tapObject(name);
  const toMenu = () => phonePage.toMenu();

  // The state of the page's sound output (SDL's Web Audio context).
  async function sound() {
    return page.evaluate(() => (window.Module && Module.SDL2 && Module.SDL2.audioContext
      ? Module.SDL2.audioContext.state : 'none'));
  }

  // The share of the canvas's pixels that differ from its most common colour, and the
  // number of distinct colours, from a real screenshot of the page.
  async function canvasPicture() {
    const shot = await (await page.$('#canvas')).screenshot({encoding: 'base64'});
    return page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < data.length; i += 16) {
        const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const samples = data.length / 16;
      const top = Math.max(...counts.values());
      return {drawn: 1 - top / samples, colours: counts.size, width: img.width, height: img.height};
    }, shot);
  }

  async function openPage() {
    phonePage = await PhonePage.open(browser, `http://127.0.0.1:${port}/`);
    page = phonePage.page;
    problems = phonePage.problems;
  }

  before(async () => {
    assert.ok(fs.existsSync(path.join(pageDir, 'tolvarin.wasm')), `no build in ${pageDir}: run scripts/web.sh --build-only`);
    port = await freePort();
    server = await startServer(port);
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-chromium-'));
    browser = await launch({userDataDir: profile});
    await openPage();
  });

  after(async () => {
    if (browser) await browser.close();
    await stopServer(server);
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
  });

  test('the page loads without errors and draws the boot logo', async () => {
    const s = await waitFor('the logo scene', (st) => st.scene === 'quillmoth' && st.frames > 30, 60);
    assert.equal(s.platform, 'Browser');
    const loading = await page.$eval('#loading', (el) => el.hidden);
    assert.equal(loading, true, 'the progress bar is gone once the game runs');
    const picture = await canvasPicture();
    assert.ok(picture.drawn > 0.01 && picture.colours > 8,
              `the logo is drawn: ${JSON.stringify(picture)}`);
    const css = await page.$eval('#canvas', (el) => getComputedStyle(el).touchAction);
    assert.equal(css, 'none');
    assert.deepEqual(problems, []);
  });

  test('taps lead from the logo through the walkthrough to the menu', async () => {
    const menu = await toMenu();
    assert.equal(menu.state, 0);
    assert.equal(menu.best, 0);
    // Headless Chromium lets Web Audio start without a touch, so this only shows it runs.
    assert.equal(await sound(), 'running', 'the sound plays');
  });

  test('sharing from the menu hands the browser a PNG of the screen, and says where it went', async () => {
    // Headless Chromium on Linux cannot share files, so the page falls back to a download.
    const got = await downloadOf(browser, () => tapObject('shareButton'));
    try {
      assert.equal(got.name, 'shared img.png');
      const bytes = fs.readFileSync(got.file);
      assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
      assert.ok(bytes.length > 10000, `a whole screen, not an empty picture: ${bytes.length} bytes`);
      // IHDR: the screen's size in pixels, 8-bit RGB without alpha (colour type 2).
      const screen = await page.evaluate(() => window.tolvarin.object('shareButton'));
      assert.equal(bytes.toString('latin1', 12, 16), 'IHDR');
      assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20), bytes[24], bytes[25]],
                       [screen.canvasWidth, screen.canvasHeight, 8, 2]);
      const notice = await waitFor('the notice', (st) => st.notice !== '', 5);
      assert.equal(notice.notice, 'Saved to your downloads');
      assert.equal((await state()).scene, 'testmode', 'the game goes on');
    } finally {
      fs.rmSync(got.dir, {recursive: true, force: true});
    }
  });

  test('a GAME START run with both halves touched fires both turrets and ends with a score', async () => {
    await tapObject('gameButton');
    await waitFor('the run', (s) => s.state === 2, 10);
    const rect = await canvasRect();
    const left = {x: rect.left + rect.width * 0.2, y: rect.top + rect.height * 0.5, id: 1};
    const right = {x: rect.left + rect.width * 0.8, y: rect.top + rect.height * 0.5, id: 2};
    let maxLeft = 0;
    let maxRight = 0;
    // A few seconds on each half in turn, then the shield is left to fall.
    for (const finger of [left, right, left, right]) {
      await touch('touchStart', [finger]);
      const until = Date.now() + 1500;
      while (Date.now() < until) {
        const s = await state();
        maxLeft = Math.max(maxLeft, s.lasersLeft);
        maxRight = Math.max(maxRight, s.lasersRight);
        await sleep(50);
      }
      await touch('touchEnd', []);
    }
    assert.ok(maxLeft > 0, 'the left turret fired');
    assert.ok(maxRight > 0, 'the right turret fired');
    const over = await waitFor('the end of the run', (s) => s.state === 10, 180);
    assert.ok(over.time > 3, `the run lasted: ${over.time}`);
    assert.equal(over.best, over.time, 'the first run is the best');
    const picture = await canvasPicture();
    assert.ok(picture.drawn > 0.05, 'the score panel is drawn');
  });

  test('the best time is still there after a reload', async () => {
    const before = await state();
    assert.ok(before.best > 0);
    // The write reaches the browser's storage in the background; the player may close
    // the tab any time after.
    await waitFor('the save', (s) => s.saves > 0, 10);
    await page.reload({waitUntil: 'load'});
    const after = await waitFor('the game after the reload', (s) => s.scene !== '', 30);
    assert.equal(after.best, before.best);
  });

  test('two fingers at once, one on each half, fire both turrets', async () => {
    await toMenu();
    await tapObject('gameButton');
    await waitFor('the run', (s) => s.state === 2, 10);
    const rect = await canvasRect();
    await touch('touchStart', [
      {x: rect.left + rect.width * 0.15, y: rect.top + rect.height * 0.55, id: 3},
      {x: rect.left + rect.width * 0.85, y: rect.top + rect.height * 0.55, id: 4},
    ]);
    let both = false;
    const until = Date.now() + 8000;
    while (!both && Date.now() < until) {
      const s = await state();
      both = s.lasersLeft > 0 && s.lasersRight > 0;
      await sleep(50);
    }
    await touch('touchEnd', []);
    assert.ok(both, 'bolts from both turrets were in the air together');
  });

  test('hiding the page stops game time and showing it resumes', async () => {
    const running = await state();
    await sleep(300);
    assert.ok((await state()).gameTime > running.gameTime, 'game time runs while shown');
    // Another tab in front hides this one, as switching apps on a phone does.
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, {timeout: 5000});
    const hidden = await state();
    assert.equal(hidden.paused, true);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', {timeout: 5000});
    await sleep(1500);
    const later = await state();
    assert.ok(later.gameTime - hidden.gameTime < 0.05,
              `game time stood still while hidden: ${hidden.gameTime} -> ${later.gameTime}`);
    await page.bringToFront();
    await other.close();
    await page.waitForFunction(() => !document.hidden, {timeout: 5000});
    await sleep(500);
    const shown = await state();
    assert.equal(shown.paused, false);
    assert.equal(await sound(), 'running', 'the sound is back');
    assert.ok(shown.gameTime > later.gameTime, 'game time runs again');
    assert.ok(shown.gameTime - later.gameTime < 1.0, 'the hidden time is not made up for');
  });

  test('the page still plays with the network cut, after the first load', async () => {
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      }
      return registration.active.state;
    });
    await stopServer(server);
    server = null;
    await page.reload({waitUntil: 'load'});
    const s = await waitFor('the game offline', (st) => st.frames > 30, 60);
    assert.ok(s.best > 0, 'the saved best time is there offline too');
    const picture = await canvasPicture();
    assert.ok(picture.drawn > 0.01, 'the game draws offline');
    assert.deepEqual(problems.filter((p) => !/Failed to load resource|ERR_CONNECTION_REFUSED/.test(p)), []);
  });
});

describe('a browser that cannot run the game', {concurrency: false}, () => {
  let server;
  let port;
  before(async () => {
    port = await freePort();
    server = await startServer(port);
  });
  after(async () => { await stopServer(server); });

  // WebGL is turned off in the browser itself; WebAssembly is taken away before the page runs.
  for (const {what, flag, before: setup, says} of [
    {what: 'no WebGL', flag: '--disable-3d-apis', says: /needs WebGL/},
    {what: 'no WebAssembly', before: () => { delete window.WebAssembly; }, says: /needs a browser with WebAssembly/},
  ]) {
    test(`${what}: the page says so instead of staying blank`, async () => {
      const args = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
      if (flag) args.push(flag);
      const browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
      try {
        const page = await browser.newPage();
        if (setup) await page.evaluateOnNewDocument(setup);
        await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
        await page.goto(`http://127.0.0.1:${port}/`, {waitUntil: 'load'});
        const shown = await page.$eval('#problem', (el) => ({hidden: el.hidden, text: el.textContent}));
        assert.equal(shown.hidden, false);
        assert.match(shown.text, says);
        assert.equal(await page.$eval('#loading', (el) => el.hidden), true);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('a phone set to Korean', {concurrency: false}, () => {
  let server;
  let port;
  before(async () => {
    port = await freePort();
    server = await startServer(port);
  });
  after(async () => { await stopServer(server); });

  test('the game takes its language from navigator.language', async () => {
    const browser = await puppeteer.launch({
      executablePath: chromium, headless: true,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'language', {get: () => 'ko-KR'});
      });
      await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
      await page.goto(`http://127.0.0.1:${port}/`, {waitUntil: 'load'});
      await page.waitForFunction(() => window.tolvarin.state() !== null, {timeout: 30000});
      assert.equal((await page.evaluate(() => window.tolvarin.state())).language, 'ko');
    } finally {
      await browser.close();
    }
  });
});
