// What the browser tests and the browser bench share: a page server on loopback and
// Debian's Chromium started headless with a software WebGL.
'use strict';

const net = require('node:net');
const {spawn} = require('node:child_process');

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

// Python's http.server on `dir`, on loopback.
async function startServer(port, dir) {
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir],
                       {stdio: ['ignore', 'ignore', 'pipe']});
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

// Chromium's command line: headless, WebGL on SwiftShader (no GPU needed).
const chromiumArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                      '--no-default-browser-check'];

const phoneUserAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                       'Chrome/120.0 Mobile Safari/537.36';

module.exports = {sleep, freePort, startServer, stopServer, chromiumArgs, phoneUserAgent};
