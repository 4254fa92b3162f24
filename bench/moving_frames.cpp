/*
 * Times drawn frames of a heavy headless run against a fixed floor on the same SDL renderer. The
 * constructor opens the backend and makes the floor's full-screen texture. Run plays up to the
 * wanted stretch, draws a while untimed, then alternates a timed floor with a timed frame. After a
 * failed start, error() is set and Run returns empty lists.
 */
#include "bench/moving_frames.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/scene.h"
#include "tests/common/upload_counter.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

MovingFrames::MovingFrames(const std::string& driver, int width, int height) {
  // The process id and this running count keep the folders of two instances or two processes
  // apart; the destructor deletes the whole folder.
  static int made = 0;
  dataDir_ = (fs::temp_directory_path() / ("tolvarin-bench-frames-" + std::to_string(getpid()) + "-" +
                                           std::to_string(++made)))
                 .string();
  engine::SdlBackendOptions options;
  options.windowWidth = width;
  options.windowHeight = height;
  options.font = TOLVARIN_BENCH_FONT;
  options.boldFont = TOLVARIN_BENCH_BOLD_FONT;
  options.dataDir = dataDir_;
  options.picturesDir = dataDir_ + "/pictures";
  options.sound = false;
  options.pictureCacheDir = "";  // rasterised in this run, not read from disk
  options.fixedFrameTime = HeavyRun::kFrameTime;
  options.renderDriver = driver;
  backend_ = engine::SdlBackend::Create(options, &error_);
  if (!backend_) {
    error_ = (driver.empty() ? std::string("software") : driver) + " renderer: " + error_;
    return;
  }
  if (!run_.error().empty()) {
    error_ = run_.error();
    return;
  }
  SDL_Renderer* renderer = backend_->renderer();
  const engine::ScreenSize screen = backend_->screen();
  full_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, screen.width, screen.height);
  // Alpha 0x80 is about half, so the copy has to blend. A pixel takes 4 bytes, hence the pitch of
  // width * 4: 2160 bytes for a row of 540.
  std::vector<Uint32> pixels(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height), 0x80406080u);
  SDL_UpdateTexture(full_, nullptr, pixels.data(), screen.width * 4);
  SDL_SetTextureBlendMode(full_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // Comparing six letters matches "opengl" and "opengles2" alike. For other renderers the pointer
  // stays null and Finish just flushes.
  if (SDL_strncmp(info.name, "opengl", 6) == 0) glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

MovingFrames::~MovingFrames() {
  // The texture belongs to the backend's renderer, so it goes first; the data folder goes last,
  // once the backend is done with it.
  if (full_ != nullptr) SDL_DestroyTexture(full_);
  backend_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void MovingFrames::Finish() {
  // SDL batches its draw calls, so they must be handed to GL before glFinish can wait for them.
  SDL_RenderFlush(backend_->renderer());
  if (glFinish_ != nullptr) glFinish_();
}

double MovingFrames::TimeFloor() {
  const auto t0 = Clock::now();
  SDL_RenderCopy(backend_->renderer(), full_, nullptr, nullptr);
  SDL_RenderPresent(backend_->renderer());
  Finish();
  return Seconds(t0);
}

double MovingFrames::TimeFrame(const engine::Scene& scene, const engine::View& view) {
  const auto t0 = Clock::now();
  backend_->Draw(scene, view);
  backend_->Present();
  Finish();
  return Seconds(t0);
}

MovingFrames::Times MovingFrames::Run(float warmFrom, float from, float to) {
  Times times;
  if (!error_.empty()) return times;
  run_.RunUntil(warmFrom);
  const engine::Scene& scene = *run_.game().engine->scene();
  const engine::View view(scene.view().center(), scene.view().halfHeight(), backend_->screen());
  // The time is checked before the step, so the last frame timed may land on or just past `to`.
  while (run_.runTime() < to && run_.Frame()) {
    if (run_.runTime() < from) {
      TimeFrame(scene, view);
      continue;
    }
    times.floor.push_back(TimeFloor());
    // Read after the floor is drawn, so uploads are counted for the frame alone.
    const int64_t before = testutil::UploadCounter::Count();
    times.frame.push_back(TimeFrame(scene, view));
    times.uploads.push_back(testutil::UploadCounter::Count() - before);
  }
  return times;
}

}  // namespace bench
