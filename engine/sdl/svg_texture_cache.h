#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"
#include "engine/sdl/strip_picture.h"

namespace engine {

class RasterCache;

// Pictures rasterised from their SVG files near the size they are shown at, within a
// budget. A picture shown at a steady size is made at exactly that size, so it is drawn
// pixel for pixel; while its size keeps changing it is drawn from sizes on a ladder of
// 1.25x steps, only ever a little smaller than they were made; a picture whose clip
// scales it is made once, at the largest size the clip shows it at, and drawn scaled
// from there. Nothing is made larger than the window's longer side x 1.5 (or the
// renderer's largest texture): larger, it is drawn scaled up. Everything kept stays
// within a byte budget of full-screen frames; past it, what was used longest ago goes.
// A picture that turns out to be one plain colour is kept as that colour.
class SvgTextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;  // every pixel fully opaque
    bool uniform = false;  // one colour throughout: `color`
    SDL_Color color{0, 0, 0, 0};
    // The pixels (ARGB8888) of a small picture, kept for tinted and turned copies; of
    // every picture when the cache keeps pixels.
    SDL_Surface* source = nullptr;
    // Where the picture holds colour (none for an opaque one).
    std::shared_ptr<const PixelRuns> runs;
    // The picture with a steady tint baked in, and that tint.
    SDL_Texture* tinted = nullptr;
    SDL_Color tintedAs{255, 255, 255, 255};
  };
  static constexpr int kKeepSourceUpTo = 512 * 512;  // pixels

  explicit SvgTextureCache(SDL_Renderer* renderer, RasterCache* disk = nullptr) : renderer_(renderer), disk_(disk) {}
  ~SvgTextureCache();
  SvgTextureCache(const SvgTextureCache&) = delete;
  SvgTextureCache& operator=(const SvgTextureCache&) = delete;

  static constexpr int kMaxSide = 4096;
  // Full-screen RGBA frames that everything kept may add up to: at 1080x1920 a game
  // scene's pictures, the shockwave's included, fit in 10.
  static constexpr int kBudgetFrames = 12;
  // A size step of about 9% (eight per doubling), at least `pixels`: for labels.
  static int Bucket(float pixels);
  // The ladder's step at least `pixels`: 1.25x apart.
  static int Rung(float pixels);
  // The size a picture shown `pixels` wide at a steady size is made at.
  static int Exact(float pixels);

  // Sets the cap on a picture's size (the longer side x 1.5, and the renderer's largest
  // texture when it has one) and the budget, from the window's size in pixels.
  void SetWindow(int width, int height, int largestTexture);
  int largestSide() const { return cap_; }
  SDL_Point window() const { return window_; }
  size_t budgetBytes() const { return budget_; }
  // Bytes of pixels held now, in textures and in memory.
  size_t liveBytes() const { return live_; }
  // The most held at once since the window was set.
  size_t peakBytes() const { return peak_; }

  // The picture for w x h pixels: made at exactly that size, or at a rung at least as
  // large; nullptr when the file does not load (see error()). `reachW` x `reachH`, when
  // larger, is the largest the picture's clips show it at: it is made once, at that size.
  const Entry* Get(const std::string& file, float w, float h, float reachW = 0.0f, float reachH = 0.0f);
  // `base` (an entry of this cache, with pixels) smoothly resized to `side` x `side`, as a
  // scaled copy of it would look, and kept: particles, each a little larger or smaller
  // every frame, are then copied pixel for pixel instead of scaled. Small sides only.
  const Entry* Resized(const Entry& base, int side);
  static constexpr int kResizedUpTo = 128;
  // Keeps every picture's pixels and makes textures only when asked (Texture()): for a
  // renderer that paints pictures itself. Set before the first Get().
  void KeepPixels(bool keep) { keepPixels_ = keep; }
  bool keepsPixels() const { return keepPixels_; }
  // The entry's texture, made now if it has none yet.
  SDL_Texture* Texture(const Entry& e);
  // The entry's texture with `tint` baked into its pixels (made anew when the tint
  // changes), so the renderer's fastest blending applies; nullptr without a source.
  SDL_Texture* Tinted(const Entry& e, SDL_Color tint);
  // Milliseconds a frame may spend making pictures ahead of their first showing (see
  // Prepare); 0, the default, makes every picture when it is first drawn.
  void SetWorkBudget(double ms) { workMs_ = ms; }
  double workBudget() const { return workMs_; }
  // A picture that a clip will scale up to `reachW` x `reachH` pixels, not shown yet: with a
  // work budget, a large one is made a band at a time over the next frames (Work), so its
  // first showing does not wait for it. Drawn before it is done, it is finished at once.
  void Prepare(const std::string& file, float reachW, float reachH);
  static constexpr int kPrepareFrom = 512 * 512;  // pixels; smaller ones are quick anyway
  // Spends the frame's work budget on the pictures prepared.
  void Work();
  size_t preparing() const { return strips_.size(); }
  // Marks a frame; textures unused for a while are let go.
  void EndFrame();
  // Lets every texture go (the window's size changed: pictures are made anew).
  void Clear();

  const std::string& error() const { return error_; }
  int rasterisations() const { return rasterisations_; }
  size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, int, int>;
  // The size a picture its clip scales to `reachW` x `reachH` is made at.
  Key ReachKey(const std::string& file, float reachW, float reachH) const;
  // Takes a prepared picture in once it is done; nullptr while it is not (or failed).
  const Entry* Adopt(std::map<Key, std::unique_ptr<StripPicture>>::iterator it);
  // `keep`: a size drawn steadily, worth keeping on disk.
  const Entry* Make(const std::string& file, int w, int h, bool keep);
  // The picture's pixels at w x h, from the disk cache where kept, else rasterised (and
  // kept when `keep`); nullptr once the file is refused.
  SDL_Surface* Rasterise(const std::string& file, int w, int h, bool keep);
  // Notes why `file` cannot be drawn, so it is not tried again.
  SDL_Surface* Refuse(const std::string& file, const std::string& why);
  void Release(Entry& e);
  static size_t Bytes(const Entry& e);
  void Hold(size_t bytes);
  // Lets the entries used longest ago go (never one used this frame) until `incoming`
  // more bytes fit in the budget.
  void KeepWithinBudget(size_t incoming = 0);
  std::map<Key, Entry>::iterator Drop(std::map<Key, Entry>::iterator it);
  // The size w x h is made at: within the cap, keeping its shape.
  void Capped(float& w, float& h) const;
  SDL_Texture* MakeTexture(SDL_Surface* surface, bool opaque);
  bool IsUniform(const std::string& file);

  SDL_Renderer* renderer_;
  RasterCache* disk_;
  std::map<Key, Entry> entries_;
  // How long each exact size has been asked for without a break, by frame.
  struct Streak {
    uint64_t lastFrame = 0;
    int frames = 0;
  };
  std::map<Key, Streak> streaks_;
  std::map<std::string, int> perFile_;          // entries held for each file
  std::map<std::string, Entry> uniform_;        // plain-colour pictures
  std::map<std::tuple<const SDL_Surface*, int>, Entry> resized_;  // by base pixels and side
  std::map<std::string, bool> probed_;          // files checked for a plain colour
  std::map<std::string, std::string> failed_;
  std::map<Key, std::unique_ptr<StripPicture>> strips_;  // prepared, being made
  double workMs_ = 0.0;
  std::string error_;
  int rasterisations_ = 0;
  bool keepPixels_ = false;
  uint64_t frame_ = 0;
  int cap_ = kMaxSide;
  SDL_Point window_{0, 0};
  size_t budget_ = SIZE_MAX;
  size_t live_ = 0;
  size_t peak_ = 0;
};

}  // namespace engine
