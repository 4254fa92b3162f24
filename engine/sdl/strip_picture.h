#pragma once

#include <memory>
#include <string>

#include <SDL.h>

namespace engine {

// One large picture rasterised a band of rows at a time, straight into its texture, so
// that making it never holds a frame for long: each band is the same SVG with its view
// box cut down to those rows. Only for pictures whose root gives a width, a height and
// a view box of the same proportions (every picture of the game's).
class StripPicture {
 public:
  // nullptr when the SVG's root cannot be cut into bands or the texture cannot be made.
  static std::unique_ptr<StripPicture> Start(SDL_Renderer* renderer, std::string svg, int w, int h);
  ~StripPicture();
  StripPicture(const StripPicture&) = delete;
  StripPicture& operator=(const StripPicture&) = delete;

  // Rasterises bands until `ms` milliseconds have passed (at least one band); true once
  // the whole picture is made. A band that fails leaves it unfinished for good.
  bool Step(double ms);
  // The rest at once.
  bool Finish() { return Step(1e9); }
  bool done() const { return next_ >= height_; }
  bool failed() const { return failed_; }

  // The made texture (ABGR, alpha blended), handed over: nullptr before it is done.
  SDL_Texture* TakeTexture();
  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }

  // The SVG with its root showing only rows [top, top + rows) of the picture made at
  // `width` x `height` pixels; "" when the root has no width, height and view box of the
  // same proportions. Public for the tests.
  static std::string Band(const std::string& svg, int width, int height, int top, int rows);

 private:
  StripPicture() = default;
  bool Rows(int top, int rows);

  std::string svg_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int next_ = 0;
  int bandRows_ = 32;
  bool opaque_ = true;
  bool failed_ = false;
};

}  // namespace engine
