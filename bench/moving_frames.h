#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "bench/heavy_run.h"
#include "engine/sdl/sdl_backend.h"

namespace bench {

// The frames of the heavy run's heaviest stretch drawn and presented through a real
// backend, each alternated with the floor: one alpha-blended full-screen textured copy
// presented through the same renderer at the same size. On a GL renderer both wait for
// the GL to finish, so what is timed is the drawing done, not just queued.
class MovingFrames {
 public:
  struct Times {
    std::vector<double> frame;  // seconds, one per frame drawn
    std::vector<double> floor;
    std::vector<int64_t> uploads;  // texture uploads per frame
  };

  // `driver` "" is the software renderer with the canvas.
  MovingFrames(const std::string& driver, int width, int height);
  ~MovingFrames();
  MovingFrames(const MovingFrames&) = delete;
  MovingFrames& operator=(const MovingFrames&) = delete;

  // Empty when the backend and the run started.
  const std::string& error() const { return error_; }
  // Plays headless to `warmFrom`, draws untimed to `from` (the pictures made), then
  // times every frame up to `to`.
  Times Run(float warmFrom, float from, float to);

 private:
  void Finish();
  double TimeFloor();
  double TimeFrame(const engine::Scene& scene, const engine::View& view);

  std::string dataDir_;
  std::unique_ptr<engine::SdlBackend> backend_;
  HeavyRun run_;
  SDL_Texture* full_ = nullptr;
  void (*glFinish_)() = nullptr;
  std::string error_;
};

}  // namespace bench
