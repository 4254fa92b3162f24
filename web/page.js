// Starts the game on the page: checks the browser can run it, shows the download's
// progress, keeps the page still under the fingers, starts the sound on the first
// touch, turns the back gesture into the game's back key, hands the phone's tilt to the
// game and registers the service worker that keeps the game for offline play.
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
  // The game's own drawing context, made here and handed over: the first context is the
  // slow one (the browser starts its GPU side for it), and now it is made once, before the
  // page first shows, instead of once here to check and again when the game starts. The
  // settings are those SDL asks for (no alpha or multisampling, a depth buffer).
  var gl = null;
  try {
    gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: true, stencil: false});
  } catch (e) {
    gl = null;
  }
  if (!gl) {
    showProblem('Tolvarin needs WebGL to draw the game, and this browser has it turned off or ' +
                'does not have it. Please turn on hardware acceleration or try another browser.');
    return;
  }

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
  // The back gesture opens the game's exit prompt, as the back key does on Android. The
  // page keeps one history entry of its own above the page's: going back leaves it, and
  // the game hears the back key. Browsers skip entries a page adds without a touch, so
  // the entry is (re)made on a touch, a click or a key: after CANCEL the next back opens
  // the prompt again, and a second back with the prompt open leaves the page.
  var game = {running: false, quit: false};
  var backEntry = false;
  function keepBackEntry() {
    if (backEntry || !game.running || game.quit) return;
    try {
      history.pushState({tolvarin: 'back'}, '');
      backEntry = true;
    } catch (e) {
      backEntry = false;
    }
  }
  window.addEventListener('popstate', function (e) {
    if (!backEntry || (e.state && e.state.tolvarin === 'back')) return;
    backEntry = false;
    if (game.running && !game.quit) Module.ccall('tolvarin_back', null, [], []);
  });
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, keepBackEntry, {capture: true, passive: true});
  });
  // QUIT: past the page's own entry to whatever came before; a page opened on its own
  // has nothing before it, so it closes where it may and otherwise says the game ended.
  function leave() {
    game.quit = true;
    var steps = backEntry ? 2 : 1;
    backEntry = false;
    var left = false;
    window.addEventListener('pagehide', function () { left = true; });
    history.go(-steps);
    setTimeout(function () {
      if (left) return;
      try { window.close(); } catch (e) { /* not ours to close */ }
      setTimeout(function () {
        if (!left && !window.closed) showProblem('Tolvarin has ended. Reload the page to play again.');
      }, 300);
    }, 1000);
  }
  // Saved data goes to the browser's storage in the background; leaving waits for it.
  function leaveWhenSaved() {
    var waited = 0;
    (function check() {
      var s = Module.tolvarinSave;
      if (s && (s.running || s.again) && waited < 3000) {
        waited += 50;
        setTimeout(check, 50);
        return;
      }
      leave();
    })();
  }

  // The phone's tilt: acceleration including gravity, as the browser reports it. Some
  // browsers (iOS) ask the player first, which they allow only from a touch.
  function hearMotion() {
    window.addEventListener('devicemotion', function (e) {
      var a = e.accelerationIncludingGravity;
      if (!a || a.x === null || a.y === null || a.z === null) return;
      Module.tolvarinMotion = {x: a.x, y: a.y, z: a.z};
    });
  }
  var motionAsk = typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function';
  if (motionAsk) {
    var askForMotion = function () {
      document.removeEventListener('touchend', askForMotion, true);
      document.removeEventListener('click', askForMotion, true);
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') hearMotion();
      }, function (e) {
        console.warn('tolvarin: no tilt: ' + e.message);
      });
    };
    document.addEventListener('touchend', askForMotion, true);
    document.addEventListener('click', askForMotion, true);
  } else if (typeof DeviceMotionEvent !== 'undefined') {
    hearMotion();
  }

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
  // The bar moves a few times a second, not with every piece that arrives: each move is
  // a new picture of the page for the GPU side, which the game's start then waits behind.
  var progress = {wasm: [0, 0], data: [0, 0]};
  var progressShownAt = -Infinity;
  function showProgress() {
    var done = progress.wasm[0] + progress.data[0];
    var total = progress.wasm[1] + progress.data[1];
    var now = performance.now();
    if (now - progressShownAt < 200 && done < total) return;
    progressShownAt = now;
    if (total > 0) fill.style.width = Math.min(100, Math.round(done * 100 / total)) + '%';
    statusLine.textContent = total > 0
      ? 'Loading… ' + (done / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB'
      : 'Loading…';
  }

  function fetchWithProgress(url, slot) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      // A gzipped answer's length is the packed size, while the stream gives unpacked
      // bytes: then the size is learnt as it comes.
      var packed = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
      var total = packed ? 0 : Number(response.headers.get('Content-Length')) || 0;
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
    preinitializedWebGLContext: gl,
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
      game.running = true;
      loading.hidden = true;
    },
    onGameQuit: leaveWhenSaved,
    onGameError: failed,
    onAbort: function (what) { failed(String(what)); },
  };

  // A look at the game for tests: it copies values out and changes nothing, except
  // saveReplay, which ends the session's recording.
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
    // The run played since the page opened, as a replay file: offered as a download, and
    // described here (its name, size and final digest). The recording ends with it.
    saveReplay: function () {
      if (!started) return null;
      var json = Module.ccall('tolvarin_save_replay', 'string', [], []);
      return json ? JSON.parse(json) : null;
    },
  });

  // The program is asked for once the loading screen has been painted, so that screen
  // never waits behind the download.
  var programAsked = false;
  function loadProgram() {
    if (programAsked) return;
    programAsked = true;
    var script = document.createElement('script');
    script.src = 'tolvarin.js';
    script.onerror = function () { showProblem('The game could not be downloaded. Please check the connection and reload.'); };
    document.body.appendChild(script);
  }
  var paintTimed = typeof PerformanceObserver === 'function' && PerformanceObserver.supportedEntryTypes &&
                   PerformanceObserver.supportedEntryTypes.indexOf('paint') >= 0;
  if (document.hidden) {
    loadProgram();  // a tab opened behind others paints nothing yet
  } else if (paintTimed) {
    // Once the browser reports the first paint as shown, not merely drawn.
    new PerformanceObserver(function (list, observer) {
      observer.disconnect();
      setTimeout(loadProgram, 0);
    }).observe({type: 'paint', buffered: true});
    setTimeout(loadProgram, 3000);
  } else {
    requestAnimationFrame(function () { setTimeout(loadProgram, 0); });
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('tolvarin: offline play is not available: ' + e.message);
      });
    });
  }
})();
