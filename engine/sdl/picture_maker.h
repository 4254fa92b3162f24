#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"

namespace engine {

class RasterCache;

// One picture to make: an SVG file at a size in pixels.
struct PictureJob {
  std::string file;
  int width = 0;
  int height = 0;
  bool keep = false;        // a size drawn steadily: read from and kept in the disk cache
  bool probe = false;       // first look at a small copy: a plain colour is kept as that
  bool forTexture = false;  // the pixels go to a texture: an opaque one loses its alpha
  // A frame waits for it (nothing stands in): the disk cache keeps such pictures longest.
  bool waitedFor = true;
};

// A picture made, with what drawing it needs to know; owns its pixels until taken.
struct MadePicture {
  MadePicture() = default;
  MadePicture(MadePicture&& other) noexcept { *this = std::move(other); }
  MadePicture& operator=(MadePicture&& other) noexcept;
  MadePicture(const MadePicture&) = delete;
  MadePicture& operator=(const MadePicture&) = delete;
  ~MadePicture();
  // The pixels handed over (the caller frees them).
  SDL_Surface* TakePixels();

  // ARGB8888, or RGB888 for an opaque picture made for a texture; nullptr on an error.
  SDL_Surface* pixels = nullptr;
  int width = 0;  // of the picture, whatever `pixels` became
  int height = 0;
  bool opaque = false;
  bool uniform = false;
  SDL_Color color{0, 0, 0, 0};
  std::shared_ptr<const PixelRuns> runs;  // none for an opaque picture
  bool plainColour = false;  // the probe found one colour: `pixels` is the small copy
  int rasterisations = 0;    // SVG rasterised for it (none when read back from the disk cache)
  std::string error;         // why the file cannot be drawn; "" when it was made
};

// Makes pictures from their SVG files. Everything it calls works on one call's own data
// (the SVG rasteriser parses and rasterises per call; the disk cache locks what it
// shares), so pictures can be made on any thread.
class PictureMaker {
 public:
  static MadePicture Make(const PictureJob& job, RasterCache* disk);
  static constexpr int kProbeSide = 32;
  // `made` (taken) as ARGB8888: the rasteriser's RGBA pixels are turned where they lie,
  // anything else is converted; nullptr when that fails.
  static SDL_Surface* AsArgb(SDL_Surface* made);

 private:
  // The SVG text rasterised at w x h as ARGB8888; `why` tells what went wrong.
  static SDL_Surface* Rasterise(const std::string& svg, int w, int h, std::string& why);
  // The pixels at w x h: read back from the disk cache when the job keeps them, else
  // rasterised (and kept there); nullptr with made.error set.
  static SDL_Surface* Pixels(const std::string& svg, int w, int h, const PictureJob& job, RasterCache* disk,
                             MadePicture& made);
  // Looks at every pixel and notes what drawing needs to know.
  static void Inspect(MadePicture& made, bool forTexture);
};

}  // namespace engine
