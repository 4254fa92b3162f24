#pragma once

// What the harnesses share: a private scratch folder, and a scene made of the input
// run for a few frames on the headless engine with the game's classes registered.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Made once per run, gone when it ends (kept on the heap, so it outlives the exit
// handler that removes it).
inline const std::string& Scratch() {
  static const std::string* dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvarin-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* made = new std::string(tmpl);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return made;
  }();
  return *dir;
}

// An empty folder inside the scratch one, emptied again on every call.
inline std::string FreshFolder(const std::string& name) {
  std::string dir = Scratch() + "/" + name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The process's resident size now, in MiB (0 where /proc does not tell).
inline size_t ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) >> 20;
}

// Loads `sceneJson` as a scene beside the real assets and runs `frames` frames. A load
// error is an ordinary outcome; anything else that goes wrong is a finding, and so is an
// accepted scene that grows the process by more than `ceilingMb` (when given).
inline void RunScene(std::string_view sceneJson, int frames, size_t ceilingMb = 0) {
  const size_t before = ceilingMb != 0 ? ResidentMb() : 0;
  std::string root = Scratch() + "/assets";
  std::filesystem::create_directories(root + "/scenes");
  WriteFile(root + "/scenes/fuzz.json", sceneJson);
  std::vector<std::string> roots{root};
  for (const std::string& r : engine::HeadlessGame::DefaultAssetRoots()) roots.push_back(r);
  engine::HeadlessGame game(game::RegisterGameClasses, roots);
  if (!game.Load("fuzz")) return;
  game.Step(frames);
  if (ceilingMb != 0 && ResidentMb() > before + ceilingMb) {
    std::fprintf(stderr, "fuzz: an accepted scene grew the process by %zu MiB, over the ceiling of %zu MiB\n",
                 ResidentMb() - before, ceilingMb);
    std::abort();
  }
}

}  // namespace fuzz
