#pragma once

#include <functional>
#include <string>

namespace engine {

// The data folder kept in the browser's IndexedDB (Emscripten's IDBFS). Files are
// written to memory as usual; Save() copies the folder to IndexedDB in the background.
class BrowserStorage {
 public:
  // Mounts `dir` and loads what was saved there before; `ready` runs once it has
  // loaded (also when loading failed: the game then starts with an empty folder).
  static void Mount(const std::string& dir, std::function<void()> ready);
  // Starts copying the folder to IndexedDB. A save asked for while one runs follows it,
  // so the last write always reaches the store.
  static void Save();
  // Saves finished so far (for the page's test hook).
  static int savesDone();
};

}  // namespace engine
