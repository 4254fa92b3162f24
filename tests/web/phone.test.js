// What a phone's browser adds around the game: the back gesture and the exit prompt,
// the promotion link, the phone's tilt, saving the run as a replay that the desktop
// plays back to the same digest, and the page served precompressed.
'use strict';

const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const zlib = require('node:zlib');
const {execFile} = require('node:child_process');

const {pageDir, sleep, freePort, startServer, stopServer, launch, downloadOf, PhonePage} = require('./support');

const sim = process.env.TOLVARIN_SIM || path.resolve(__dirname, '../../build/release/sim/tolvarin-sim');
const g = 9.80665;

// The game's tilt rule, on what the page hands the engine: gravity's pull in g.
const clampTilt = (v) => Math.max(-1.2, Math.min(1.2, v));
const tiltPlace = (motion) => ({x: -clampTilt(0.5 * (-motion.x / g)), y: -clampTilt(0.5 * (-motion.y / g))});

function get(port, file, headers) {
  return new Promise((resolve, reject) => {
    http.get({host: '127.0.0.1', port, path: '/' + file, headers}, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    }).on('error', reject);
  });
}

describe('a phone browser around the game', {concurrency: false}, () => {
  let browser;
  let server;
  let port;
  let profile;
  let phone;

  async function motion(m) {
    await phone.page.evaluate((a) => {
      window.dispatchEvent(new DeviceMotionEvent('devicemotion', {accelerationIncludingGravity: a, interval: 16}));
    }, m);
    await sleep(300);
  }

  before(async () => {
    assert.ok(fs.existsSync(path.join(pageDir, 'tolvarin.wasm')), `no build in ${pageDir}: run scripts/web.sh --build-only`);
    port = await freePort();
    server = await startServer(port);
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-chromium-'));
    browser = await launch({userDataDir: profile});
    // A page before the game's, for the back gesture and QUIT to go back to. The browser
    // asks for motion permission, as iOS does: the page may only ask on a touch.
    phone = await PhonePage.open(browser, 'about:blank', {
      before: () => {
        if (typeof DeviceMotionEvent === 'undefined') return;  // about:blank has no motion
        window.motionAsked = [];
        DeviceMotionEvent.requestPermission = () => {
          window.motionAsked.push(navigator.userActivation ? navigator.userActivation.isActive : 'unknown');
          return Promise.resolve('granted');
        };
      },
    });
    await phone.page.goto(`http://127.0.0.1:${port}/`, {waitUntil: 'load'});
  });

  after(async () => {
    if (browser) await browser.close();
    await stopServer(server);
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
  });

  test('the page arrives gzipped where the browser takes it, and plain elsewhere', async () => {
    for (const file of ['tolvarin.wasm', 'tolvarin.js', 'tolvarin.data', 'index.html']) {
      const plain = fs.readFileSync(path.join(pageDir, file));
      const zipped = await get(port, file, {'Accept-Encoding': 'gzip, deflate, br'});
      assert.equal(zipped.status, 200, file);
      assert.equal(zipped.headers['content-encoding'], 'gzip', file);
      assert.ok(zipped.body.length < plain.length * 0.8, `${file}: ${zipped.body.length} of ${plain.length} bytes`);
      assert.ok(zlib.gunzipSync(zipped.body).equals(plain), `${file} unpacks to itself`);
      const asIs = await get(port, file, {'Accept-Encoding': 'identity'});
      assert.equal(asIs.headers['content-encoding'], undefined, file);
      assert.ok(asIs.body.equals(plain), file);
    }
    const wasm = await get(port, 'tolvarin.wasm', {'Accept-Encoding': 'gzip'});
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    assert.equal((await get(port, '../../etc/passwd', {})).status, 404);
  });

  test('the background follows the tilt in the walkthrough, once the page asked on a touch', async () => {
    await phone.waitFor('the game to start', (s) => s.scene !== '', 30);
    assert.deepEqual(await phone.page.evaluate(() => window.motionAsked), [], 'nobody is asked before a touch');
    const rect = await phone.canvasRect();
    await phone.tapAt(rect.left + rect.width / 2, rect.top + rect.height * 0.3);
    const walkthrough = await phone.tapThrough('the walkthrough', (s) => s.scene === 'start', 60);
    assert.equal(walkthrough.scene, 'start');
    const asked = await phone.page.evaluate(() => window.motionAsked);
    assert.equal(asked.length, 1, 'asked once');
    assert.notEqual(asked[0], false, 'asked during the touch');
    // Without motion events the tilt reads nothing: the background stays centred.
    let bg = await phone.placeOf('bg01');
    assert.deepEqual([bg.worldX, bg.worldY], [0, 0]);
    for (const m of [{x: 4.903325, y: -2.4516625, z: 8.0}, {x: 0, y: 0, z: g}]) {
      await motion(m);
      bg = await phone.placeOf('bg01');
      const want = tiltPlace(m);
      assert.ok(Math.abs(bg.worldX - want.x) < 1e-5 && Math.abs(bg.worldY - want.y) < 1e-5,
                `${JSON.stringify(m)}: bg01 at ${bg.worldX}, ${bg.worldY}, want ${want.x}, ${want.y}`);
    }
  });

  test('and in the game scene, up to its limit', async () => {
    await phone.toMenu();
    const cases = [
      {m: {x: 0, y: 0, z: g}, what: 'flat on a table'},
      {m: {x: g, y: 0, z: 0}, what: 'on its side'},
      {m: {x: 0, y: g, z: 0}, what: 'upright'},
      {m: {x: -3 * g, y: 3 * g, z: g}, what: 'a shake, beyond the limit'},
    ];
    for (const {m, what} of cases) {
      await motion(m);
      const bg = await phone.placeOf('bg');
      const want = tiltPlace(m);
      assert.ok(Math.abs(bg.worldX - want.x) < 1e-5 && Math.abs(bg.worldY - want.y) < 1e-5,
                `${what}: bg at ${bg.worldX}, ${bg.worldY}, want ${want.x}, ${want.y}`);
    }
    await motion({x: 0, y: 0, z: g});
  });

  test('where the share sheet takes files, it gets the PNG, with the title and the store link', async () => {
    // Headless Chromium has no share sheet; a phone's is stood in for, as the page sees it.
    await phone.page.evaluate(() => {
      window.shared = [];
      navigator.canShare = (data) => Boolean(data && data.files && data.files.length === 1);
      navigator.share = async (data) => {
        const file = data.files[0];
        const head = new Uint8Array(await file.slice(0, 26).arrayBuffer());
        window.shared.push({name: file.name, type: file.type, size: file.size, title: data.title, text: data.text,
                            head: [...head]});
      };
    });
    await phone.tapObject('shareButton');
    await phone.page.waitForFunction(() => window.shared.length === 1, {timeout: 10000});
    const [sent] = await phone.page.evaluate(() => window.shared);
    assert.equal(sent.name, 'shared img.png');
    assert.equal(sent.type, 'image/png');
    assert.equal(sent.title, 'Tolvarin');
    assert.match(sent.text, /^market:\/\/details\?id=/);
    assert.deepEqual(sent.head.slice(0, 4), [0x89, 0x50, 0x4e, 0x47]);
    assert.equal(sent.head[25], 2, 'RGB without alpha');
    await sleep(500);
    assert.equal((await phone.state()).notice, '', 'the sheet itself is the answer: no download notice');
  });

  test('the promotion button opens the promoted game\'s page in the store, in a new tab', async () => {
    const opened = browser.waitForTarget((t) => t.type() === 'page' && /details\?id=/.test(t.url()), {timeout: 15000});
    await phone.tapObject('promoButton');
    const tab = await opened;
    assert.match(tab.url(), /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.tolvarin\.promo[125]$/);
    const page = await tab.page();
    if (page) await page.close();
    await phone.page.bringToFront();
    assert.equal((await phone.state()).scene, 'testmode', 'the game goes on');
  });

  test('a run played here saves as a replay that the desktop plays to the same digest', async () => {
    await phone.tapObject('gameButton');
    await phone.waitFor('the run', (s) => s.state === 2, 10);
    const rect = await phone.canvasRect();
    for (const [fx, id] of [[0.2, 1], [0.8, 2], [0.3, 3]]) {
      await phone.touch('touchStart', [{x: rect.left + rect.width * fx, y: rect.top + rect.height * 0.45, id}]);
      await sleep(1200);
      await phone.touch('touchEnd', []);
    }
    await motion({x: 1.5, y: -0.7, z: 9.6});  // a tilt in the middle of the run, recorded too
    await phone.waitFor('the end of the run', (s) => s.state === 10, 180);
    const got = await downloadOf(browser, () => phone.page.evaluate(() => window.tolvarin.saveReplay()));
    try {
      const saved = got.result;
      assert.ok(saved && saved.bytes > 100, JSON.stringify(saved));
      assert.equal(got.name, saved.name);
      assert.equal(fs.statSync(got.file).size, saved.bytes);
      assert.equal((await phone.state()).recording, false, 'the recording ended with the save');
      assert.ok(fs.existsSync(sim), `no desktop replayer at ${sim}`);
      const out = await new Promise((resolve) => {
        execFile(sim, ['--replay', got.file], {timeout: 120000}, (err, stdout, stderr) => {
          resolve({code: err ? err.code : 0, stdout, stderr});
        });
      });
      assert.equal(out.code, 0, `the desktop replay: ${out.stderr}`);
      assert.ok(out.stdout.includes(saved.digest), `the same digest: ${out.stdout} against ${saved.digest}`);
    } finally {
      fs.rmSync(got.dir, {recursive: true, force: true});
    }
  });

  test('the back gesture opens the exit prompt; CANCEL closes it; QUIT leaves the page', async () => {
    const shown = async () => (await phone.placeOf('AppOver')).active;
    assert.equal(await shown(), false);
    for (let round = 1; round <= 2; ++round) {
      await phone.page.evaluate(() => history.back());
      await sleep(600);
      assert.equal(await shown(), true, `round ${round}: the prompt opens`);
      assert.match(phone.page.url(), /127\.0\.0\.1:\d+\/$/, 'the page stays');
      assert.equal((await phone.state()).scene, 'testmode');
      if (round === 1) {
        await phone.tapObject('cancelButton');
        await sleep(400);
        assert.equal(await shown(), false, 'CANCEL closes it');
        // A keyboard's Escape, outside full screen, opens it as on a desktop.
        await phone.page.keyboard.press('Escape');
        await sleep(500);
        assert.equal(await shown(), true, 'Escape opens it');
        await phone.tapObject('cancelButton');
        await sleep(400);
        assert.equal(await shown(), false);
      }
    }
    await phone.tapObject('quitButton');
    const end = Date.now() + 10000;
    while (phone.page.url() !== 'about:blank' && Date.now() < end) await sleep(100);
    assert.equal(phone.page.url(), 'about:blank', 'back to the page before the game');
    assert.deepEqual(phone.problems, []);
  });

  test('--dist writes a folder a plain static server serves as it is, and never writes over other files', async () => {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvarin-dist-'));
    const webSh = path.resolve(__dirname, '../../scripts/web.sh');
    const run = (args) => new Promise((resolve) => {
      execFile('bash', [webSh, ...args], {timeout: 600000}, (err, stdout, stderr) => resolve({code: err ? err.code : 0, stderr}));
    });
    let plain;
    try {
      const dist = path.join(root, 'site');
      assert.equal((await run(['--dist', dist])).code, 0);
      for (const file of ['index.html', 'page.js', 'tolvarin.js', 'tolvarin.wasm', 'tolvarin.data', 'sw.js']) {
        assert.ok(fs.statSync(path.join(dist, file)).size > 0, file);
      }
      for (const file of ['tolvarin.wasm', 'tolvarin.data', 'tolvarin.js', 'index.html']) {
        const packed = zlib.gunzipSync(fs.readFileSync(path.join(dist, file + '.gz')));
        assert.ok(packed.equals(fs.readFileSync(path.join(dist, file))), `${file}.gz is ${file}`);
      }
      // Again into the same folder is fine; into a folder with something else is refused.
      assert.equal((await run(['--dist', dist])).code, 0);
      const other = path.join(root, 'other');
      fs.mkdirSync(other);
      fs.writeFileSync(path.join(other, 'notes.txt'), 'mine');
      const refused = await run(['--dist', other]);
      assert.notEqual(refused.code, 0);
      assert.match(refused.stderr, /notes\.txt/);
      assert.equal(fs.readFileSync(path.join(other, 'notes.txt'), 'utf8'), 'mine');
      // Python's plain file server stands for any static host.
      const distPort = await freePort();
      plain = require('node:child_process').spawn('python3', ['-m', 'http.server', String(distPort), '--bind',
                                                               '127.0.0.1', '--directory', dist], {stdio: 'ignore'});
      await sleep(800);
      const there = await PhonePage.open(browser, `http://127.0.0.1:${distPort}/`);
      await there.waitFor('the game from the folder', (st) => st.scene !== '' && st.frames > 10, 60);
      await there.page.close();
    } finally {
      if (plain) plain.kill();
      fs.rmSync(root, {recursive: true, force: true});
    }
  });
});
