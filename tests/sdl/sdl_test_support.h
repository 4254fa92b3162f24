#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/draw_list.h"
#include "engine/sdl/draw_player.h"
#include "engine/sdl/sdl_backend.h"
#include "tests/common/temp_dir.h"

namespace sdltest {

inline std::string Fixtures() { return TOLVARIN_SDL_FIXTURES; }

// A fresh folder under the test's temporary directory, removed when the test exits.
inline std::string TempDir(const std::string& name) { return testutil::FreshTempDir("tolvarin-sdl-test-", name); }

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exitCode = -1;
  std::string err;
};

// Runs the real program with the given arguments (already quoted where needed).
inline RunResult RunProgram(const std::string& args, const std::string& name) {
  std::string dir = TempDir("run-" + name);
  std::string errFile = dir + "/stderr.txt";
  std::string cmd = std::string("'") + TOLVARIN_EXE + "' --data-dir '" + dir + "/data' " + args + " 2>'" + errFile +
                    "' >/dev/null";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadText(errFile);
  return r;
}

// Pictures are made on the frame unless `pictureThreads` are asked for: what a frame
// draws is then the same on every run.
inline std::unique_ptr<engine::SdlBackend> MakeBackend(const std::string& name, bool fixedStep = true,
                                                        bool pauseWhenInactive = false, int pictureThreads = 0) {
  engine::SdlBackendOptions o;
  o.pictureThreads = pictureThreads;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = TempDir("data-" + name);
  o.pictureCacheDir = TempDir("cache-" + name);
  if (fixedStep) o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = pauseWhenInactive;
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  EXPECT_TRUE(backend) << error;
  return backend;
}

// A surface's pixels, row after row, without the padding at each row's end.
inline std::vector<Uint8> Rows(const SDL_Surface& s) {
  std::vector<Uint8> out;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
    out.insert(out.end(), row, row + s.w * 4);
  }
  return out;
}

// A software renderer drawing into a surface of its own, for reading textures back.
struct TextureReader {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  TextureReader(int w, int h, Uint32 format) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~TextureReader() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  TextureReader(const TextureReader&) = delete;
  TextureReader& operator=(const TextureReader&) = delete;
  // The texture's pixels as they are, copied without blending.
  std::vector<Uint8> Read(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    return Rows(*surface);
  }
};

// A hidden window drawn through SDL's opengles2 renderer (Mesa's software GL here), chosen
// by its index; `renderer` is nullptr where there is none.
struct GlesWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  GlesWindow(const char* title, int w, int h) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int gles = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengles2") gles = i;
    }
    window = SDL_CreateWindow(title, 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window != nullptr && gles >= 0) renderer = SDL_CreateRenderer(window, gles, 0);
  }
  ~GlesWindow() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  GlesWindow(const GlesWindow&) = delete;
  GlesWindow& operator=(const GlesWindow&) = delete;
  // Clears the window to (10, 20, 30), plays `list` through `player` (told the screen is
  // `screenW` x `screenH`) and reads the window back, four bytes a pixel (RGBA).
  std::vector<Uint8> Play(engine::DrawPlayer& player, const engine::DrawList& list, int screenW, int screenH) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    std::string why;
    EXPECT_TRUE(player.Play(list, screenW, screenH, &why)) << why;
    std::vector<Uint8> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4);
    return px;
  }
  static constexpr const char* kNone = "no opengles2 renderer here: it needs a video driver with GL and Mesa's EGL";
};

}  // namespace sdltest
