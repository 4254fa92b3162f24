#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"

namespace engine {

class RasterCache;

// Pictures rasterised from their SVG files near the size they are shown at, within a
// budget. A picture shown at a steady size is made at exactly that size, so it is drawn
// pixel for pixel; while its size keeps changing it is drawn from sizes on a ladder of
// 1.25x steps, only ever a little smaller than they were made; a picture whose clip
// scales it is made once, at the largest size the clip shows it at, and drawn scaled
// from there, never larger than the window's longer side (it is seen sweeping past).
// Nothing is made larger than the window's longer side x 1.5 (or the renderer's
// largest texture): larger, it is drawn scaled up. Everything kept stays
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
    // The pixels (ARGB8888) when the cache keeps pixels; then there is no texture until
    // one is asked for.
    SDL_Surface* source = nullptr;
    // Where the picture holds colour (none for an opaque one).
    std::shared_ptr<const PixelRuns> runs;
  };

  explicit SvgTextureCache(SDL_Renderer* renderer, RasterCache* disk = nullptr) : renderer_(renderer), disk_(disk) {}
  ~SvgTextureCache();
  SvgTextureCache(const SvgTextureCache&) = delete;
  SvgTextureCache& operator=(const SvgTextureCache&) = delete;

  static constexpr int kMaxSide = 4096;
  // Full-screen RGBA frames that everything kept may add up to: a game scene's pictures
  // (its background and star layer a frame and a half each, the shockwave one) with
  // room for the next scene's.
  static constexpr int kBudgetFrames = 10;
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
  // large; nullptr when the file does not load (see error()). `reachW` x `reachH`, given
  // for a picture a clip scales, is the largest its clips show it at: it is made once,
  // at that size.
  const Entry* Get(const std::string& file, float w, float h, float reachW = 0.0f, float reachH = 0.0f);
  // Makes, ahead of its first draw, the picture Get() would give for a picture a clip
  // scales, when it fits beside everything held; true when it made one.
  bool MakeAhead(const std::string& file, float w, float h, float reachW, float reachH);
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
  // Marks a frame; textures unused for a while are let go.
  void EndFrame();
  // Lets every texture go (the window's size changed: pictures are made anew).
  void Clear();

  const std::string& error() const { return error_; }
  int rasterisations() const { return rasterisations_; }
  // Pictures made so far, rasterised or read back from disk.
  int made() const { return made_; }
  size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, int, int>;
  // The one size a picture its clip scales is made at.
  Key ClipKey(const std::string& file, float w, float h, float reachW, float reachH) const;
  // `keep`: a size drawn steadily, worth keeping on disk.
  const Entry* Make(const std::string& file, int w, int h, bool keep);
  // The picture's pixels at w x h: read back from disk, or rasterised (and kept on disk
  // when `keep`); nullptr with error() set.
  SDL_Surface* Pixels(const std::string& file, int w, int h, bool keep);
  // Inspects the pixels into `e`, which takes them (or their texture); false with
  // error() set.
  bool Fill(Entry& e, SDL_Surface* surface, const std::string& file);
  // Notes why `file` cannot be drawn; it is not tried again.
  std::nullptr_t Fail(const std::string& file, const std::string& why);
  void Release(Entry& e);
  static size_t Bytes(const Entry& e);
  void Hold(size_t bytes);
  // Lets the entries used longest ago go (never one used this frame) until `incoming`
  // more bytes fit in the budget.
  void KeepWithinBudget(size_t incoming = 0);
  std::map<Key, Entry>::iterator Drop(std::map<Key, Entry>::iterator it);
  // The size w x h is made at: within `cap`, keeping its shape.
  static void Capped(float& w, float& h, int cap);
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
  std::string error_;
  int rasterisations_ = 0;
  int made_ = 0;
  bool keepPixels_ = false;
  uint64_t frame_ = 0;
  int cap_ = kMaxSide;
  int clipCap_ = kMaxSide;  // for a picture its clip scales: the window's longer side
  SDL_Point window_{0, 0};
  size_t budget_ = SIZE_MAX;
  size_t live_ = 0;
  size_t peak_ = 0;
};

}  // namespace engine
