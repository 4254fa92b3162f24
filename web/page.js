// Starts the game on the page: checks the browser can run it, shows the download's
// progress, keeps the page still under the fingers, starts the sound on the first
// touch and registers the service worker that keeps the game for offline play.
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var problem = document.getElementById('problem');

  function showProblem(text) {
    loading.hidden = true;
    canvas.style.display = 'none';
    problem.textContent = text;
    problem.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showProblem('Tolvarin needs a browser with WebAssembly. Please open this page in a current ' +
                'version of Chrome, Firefox, Safari or Edge.');
    return;
  }
  var probe = document.createElement('canvas');
  var gl = null;
  try {
    gl = probe.getContext('webgl2') || probe.getContext('webgl') || probe.getContext('experimental-webgl');
  } catch (e) {
    gl = null;
  }
  if (!gl) {
    showProblem('Tolvarin needs WebGL to draw the game, and this browser has it turned off or ' +
                'does not have it. Please turn on hardware acceleration or try another browser.');
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // Nothing on the page moves, zooms, selects or opens a menu under the fingers.
  var stop = function (e) { e.preventDefault(); };
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'gesturechange', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, stop, {passive: false});
  });
  document.addEventListener('touchmove', stop, {passive: false});
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, {passive: false});

  // Browsers start sound only after a touch, a click or a key.
  var soundAllowed = false;
  function audioContext() {
    return window.Module && Module.SDL2 ? Module.SDL2.audioContext : null;
  }
  function allowSound() {
    soundAllowed = true;
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, allowSound, {capture: true, passive: true});
  });
  // The game pauses itself when the page is hidden; the sound device stops here too.
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) {
      if (ctx.state === 'running') ctx.suspend();
    } else if (soundAllowed) {
      ctx.resume();
    }
  });

  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    showProblem('The graphics device was lost. Please reload the page.');
  });

  // Download progress: the program (wasm) and the game's files (data) together.
  var progress = {wasm: [0, 0], data: [0, 0]};
  function showProgress() {
    var done = progress.wasm[0] + progress.data[0];
    var total = progress.wasm[1] + progress.data[1];
    if (total > 0) fill.style.width = Math.min(100, Math.round(done * 100 / total)) + '%';
    statusLine.textContent = total > 0
      ? 'Loading… ' + (done / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB'
      : 'Loading…';
  }

  function fetchWithProgress(url, slot) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      var total = Number(response.headers.get('Content-Length')) || 0;
      progress[slot] = [0, total];
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var loaded = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(loaded);
            var at = 0;
            parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
            progress[slot] = [loaded, Math.max(total, loaded)];
            showProgress();
            return bytes.buffer;
          }
          parts.push(step.value);
          loaded += step.value.length;
          progress[slot] = [loaded, Math.max(total, loaded)];
          showProgress();
          return pump();
        });
      }
      return pump();
    });
  }

  function failed(text) {
    console.error('tolvarin: ' + text);
    showProblem('The game stopped: ' + text);
  }

  var started = false;
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // The file packager reports "Downloading data... (loaded/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    instantiateWasm: function (imports, receive) {
      fetchWithProgress('tolvarin.wasm', 'wasm')
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function (result) { receive(result.instance, result.module); })
        .catch(function (e) { failed('the program did not load (' + e.message + ')'); });
      return {};
    },
    onRuntimeInitialized: function () {
      started = true;
      loading.hidden = true;
    },
    onGameError: failed,
    onAbort: function (what) { failed(String(what)); },
  };

  // A read-only look at the game for tests: it copies values out and changes nothing.
  window.tolvarin = Object.freeze({
    state: function () {
      if (!started) return null;
      var json = Module.ccall('tolvarin_state_json', 'string', [], []);
      return json ? JSON.parse(json) : null;
    },
    // A named object of the open scene, in the canvas's pixels.
    object: function (name) {
      if (!started) return null;
      var json = Module.ccall('tolvarin_object_json', 'string', ['string'], [String(name)]);
      return json ? JSON.parse(json) : null;
    },
  });

  var script = document.createElement('script');
  script.src = 'tolvarin.js';
  script.onerror = function () { showProblem('The game could not be downloaded. Please check the connection and reload.'); };
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('tolvarin: offline play is not available: ' + e.message);
      });
    });
  }
})();
