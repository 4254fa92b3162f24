/*
 * Links the game to an IDBFS folder whose syncs finish asynchronously. Mount keeps the callback
 * and starts the load; the JavaScript completion then calls back into an exported C function,
 * which runs it. Saves report back the same way and are counted.
 */
#include "engine/web/browser_storage.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

namespace {

std::function<void()>& ReadyCallback() {
  static std::function<void()> ready;
  return ready;
}

int savesDone = 0;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tolvarin_storage_loaded(int ok) {
  if (ok == 0) std::fprintf(stderr, "tolvarin: the saved data could not be loaded; starting without it\n");
  // The slot is emptied before the call, so the callback runs once and may itself set a new one.
  std::function<void()> ready = std::move(ReadyCallback());
  ReadyCallback() = nullptr;
  if (ready) ready();
}

// Failed saves are counted too, so the count tells that a save ended, not that it succeeded.
EMSCRIPTEN_KEEPALIVE void tolvarin_storage_saved(int ok) {
  if (ok == 0) std::fprintf(stderr, "tolvarin: the saved data could not be written to the browser's storage\n");
  ++savesDone;
}

}  // extern "C"

// clang-format off
EM_JS(void, tolvarin_js_mount, (const char* dir), {
  var path = UTF8ToString(dir);
  try { FS.mkdir(path); } catch (e) { /* already there */ }
  FS.mount(IDBFS, {}, path);
  FS.syncfs(true, function(err) {
    if (err) console.warn('tolvarin: loading saved data: ' + err);
    _tolvarin_storage_loaded(err ? 0 : 1);
  });
});

// Calls made during a sync only set a flag: three of them lead to one further sync, started when
// the current one ends.
EM_JS(void, tolvarin_js_save, (), {
  var s = Module.tolvarinSave || (Module.tolvarinSave = { running: false, again: false });
  if (s.running) { s.again = true; return; }
  var run = function() {
    s.running = true;
    s.again = false;
    FS.syncfs(false, function(err) {
      if (err) console.warn('tolvarin: saving data: ' + err);
      s.running = false;
      _tolvarin_storage_saved(err ? 0 : 1);
      if (s.again) run();
    });
  };
  run();
});
// clang-format on

namespace engine {

void BrowserStorage::Mount(const std::string& dir, std::function<void()> ready) {
  ReadyCallback() = std::move(ready);
  tolvarin_js_mount(dir.c_str());
}

void BrowserStorage::Save() { tolvarin_js_save(); }

int BrowserStorage::savesDone() { return ::savesDone; }

}  // namespace engine
