#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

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

}  // namespace sdltest
