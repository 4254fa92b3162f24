// The whole screen in a real browser: two phones (one in Korean) and a desktop window,
// each filled edge to edge with the game's picture: scenery around the 9:16 field, the
// energy bar at the screen's top and the button row at its bottom, both kept clear of
// the phone's status and gesture bars. Set TOLVARIN_SHOT_DIR to keep the screenshots.
'use strict';

const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {pageDir, sleep, freePort, startServer, stopServer, launch, PhonePage} = require('./support');

const desktopAgent = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36';
const screens = [
  {name: 'phone-390x844', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  {name: 'phone-412x915-ko', korean: true,
   viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true}},
  {name: 'desktop-1280x800', viewport: {width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false}},
];

function shotFile(name) {
  const dir = process.env.TOLVARIN_SHOT_DIR;
  return dir ? path.join(dir, `web-${name}.png`) : undefined;
}

// The page as the player sees it (kept as a PNG in `file` when given), and in each box
// (CSS pixels) the number of distinct colours, 5 bits a channel, and the brightest
// pixel's channel sum.
async function screenStats(page, boxes, file) {
  const png = await page.screenshot({encoding: 'base64'});
  if (file) fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async (b64, wanted) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const k = img.width / window.innerWidth;
    return wanted.map((box) => {
      const x0 = Math.max(0, Math.round(box.x * k)), y0 = Math.max(0, Math.round(box.y * k));
      const x1 = Math.min(img.width, Math.round((box.x + box.width) * k));
      const y1 = Math.min(img.height, Math.round((box.y + box.height) * k));
      const data = ctx.getImageData(x0, y0, Math.max(1, x1 - x0), Math.max(1, y1 - y0)).data;
      const colours = new Set();
      let brightest = 0;
      for (let i = 0; i < data.length; i += 8) {
        colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
        brightest = Math.max(brightest, data[i] + data[i + 1] + data[i + 2]);
      }
      return {colours: colours.size, brightest};
    });
  }, png, boxes);
}

// A finger on a phone, the mouse's button on a desktop, held at a point.
async function press(game, mouse, x, y) {
  if (mouse) {
    await game.page.mouse.move(x, y);
    await game.page.mouse.down();
  } else {
    await game.touch('touchStart', [{x, y, id: 3}]);
  }
}

async function release(game, mouse) {
  if (mouse) await game.page.mouse.up();
  else await game.touch('touchEnd', []);
}

describe('the game fills the whole screen', {concurrency: false}, () => {
  let browser;
  let server;
  let port;
  let profile;

  before(async () => {
    assert.ok(fs.existsSync(path.join(pageDir, 'tolvarin.wasm')), `no build in ${pageDir}: run scripts/web.sh --build-only`);
    port = await freePort();
    server = await startServer(port);
    // One profile: after the first screen the walkthrough offers its skip button.
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-chromium-screen-'));
    browser = await launch({userDataDir: profile});
  });

  after(async () => {
    if (browser) await browser.close();
    await stopServer(server);
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
  });

  for (const screen of screens) {
    test(`${screen.name}: scenery to every edge, the top display and the buttons at the screen's edges`, async () => {
      const {width: w, height: h} = screen.viewport;
      const mouse = !screen.viewport.hasTouch;
      const before = screen.korean ? () => Object.defineProperty(navigator, 'language', {get: () => 'ko-KR'}) : undefined;
      const game = await PhonePage.open(browser, null, {viewport: screen.viewport, before});
      try {
        if (mouse) await game.page.setUserAgent(desktopAgent);
        await game.page.goto(`http://127.0.0.1:${port}/`, {waitUntil: 'load'});
        if (mouse) game.tapAt = (x, y) => game.page.mouse.click(x, y, {delay: 80});
        const menu = await game.toMenu();
        assert.equal(menu.language, screen.korean ? 'ko' : 'en');
        const canvas = await game.canvasRect();
        assert.deepEqual([canvas.left, canvas.top, canvas.width, canvas.height].map(Math.round), [0, 0, w, h],
                         'the canvas is the whole window');

        // The 9:16 field in the middle; a field unit is a tenth of its height.
        const fieldW = Math.min(w, h * 9 / 16), fieldH = fieldW * 16 / 9;
        const unit = fieldH / 10;
        const above = (h - fieldH) / 2, beside = (w - fieldW) / 2;
        const strips = above > beside
          ? [{x: 0, y: 0, width: w, height: above - 2}, {x: 0, y: h - above + 2, width: w, height: above - 2}]
          : [{x: 0, y: 0, width: beside - 2, height: h}, {x: w - beside + 2, y: 0, width: beside - 2, height: h}];
        assert.ok(strips[0].width > 20 && strips[0].height > 20, 'the screen is not the field\'s shape');
        const stats = await screenStats(game.page, strips, shotFile(`${screen.name}-menu`));
        for (const [i, s] of stats.entries()) {
          assert.ok(s.colours > 30 && s.brightest > 90,
                    `strip ${JSON.stringify(strips[i])} is scenery, not flat black: ${JSON.stringify(s)}`);
        }

        // The energy bar 0.55 units below the screen's top, the button row 0.45 above its
        // bottom: out in the scenery on a tall phone, not at the field's edges.
        const bar = await game.placeOf('energybarbox');
        const share = await game.placeOf('shareButton');
        assert.ok(Math.abs(bar.y - 0.55 * unit) < 0.1 * unit, `the energy bar at ${bar.y}, a unit is ${unit}`);
        assert.ok(Math.abs(h - share.y - 0.45 * unit) < 0.1 * unit, `the button row at ${share.y} of ${h}`);

        if (!mouse) {
          // A phone's status bar and gesture bar: the displays move clear of them.
          const insets = {top: 40, bottom: 30};
          let how = 'the browser\'s safe area';
          try {
            await game.cdp.send('Emulation.setSafeAreaInsetsOverride',
                                {insets: {top: insets.top, topMax: insets.top, bottom: insets.bottom,
                                          bottomMax: insets.bottom}});
          } catch (e) {
            // A browser that cannot pretend to have a notch: the page's probe is set instead.
            how = 'the page\'s probe';
            await game.page.evaluate((i) => {
              const probe = document.getElementById('tolvarin-safe-area');
              probe.style.paddingTop = i.top + 'px';
              probe.style.paddingBottom = i.bottom + 'px';
            }, insets);
          }
          // The page is read twice a second; a slow machine draws few frames meanwhile.
          let barInside = bar, shareInside = share;
          for (let end = Date.now() + 8000; Date.now() < end && Math.abs(barInside.y - bar.y - insets.top) >= 2;) {
            await sleep(200);
            barInside = await game.placeOf('energybarbox');
            shareInside = await game.placeOf('shareButton');
          }
          assert.ok(Math.abs(barInside.y - bar.y - insets.top) < 2, `${how}: the bar moved from ${bar.y} to ${barInside.y}`);
          assert.ok(Math.abs(share.y - shareInside.y - insets.bottom) < 2,
                    `${how}: the buttons moved from ${share.y} to ${shareInside.y}`);
          await screenStats(game.page, [], shotFile(`${screen.name}-safe-area`));
        }

        // A run, touched at the screen's far corners (out in the scenery on a tall phone):
        // each half steers and fires its turret.
        await game.tapObject('gameButton');
        await game.waitFor('the run', (s) => s.state === 2, 10);
        await sleep(1500);
        await screenStats(game.page, [], shotFile(`${screen.name}-play`));
        for (const [x, y, side] of [[3, 3, 'lasersLeft'], [w - 3, h - 3, 'lasersRight']]) {
          await press(game, mouse, x, y);
          try {
            await game.waitFor(`a bolt from the turret of the corner at ${x},${y}`, (s) => s[side] > 0, 5);
          } finally {
            await release(game, mouse);
          }
          await sleep(300);
        }
        assert.deepEqual(game.problems, []);
      } finally {
        await game.page.close();
      }
    });
  }
});
