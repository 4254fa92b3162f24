#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>

#include "engine/sdl/picture_atlas.h"
#include "engine/sdl/picture_maker.h"
#include "engine/sdl/picture_tile.h"
#include "engine/sdl/picture_workers.h"
#include "engine/sdl/pixel_runs.h"
#include "engine/sdl/strip_picture.h"
#include "engine/sdl/texture_upload.h"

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
// A picture that turns out to be one plain colour is kept as that colour. On a GPU
// renderer small pictures share a few textures (PictureAtlas).
class SvgTextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    // A large picture sent to a GPU renderer over several frames is held in tiles instead
    // of `texture`.
    std::vector<PictureTile> tiles;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;  // every pixel fully opaque
    bool uniform = false;  // one colour throughout: `color`
    SDL_Color color{0, 0, 0, 0};
    // The pixels (ARGB8888) when the cache keeps pixels; then there is no texture until
    // one is asked for. A texture's pixels are not kept beside it.
    SDL_Surface* source = nullptr;
    // Where the picture holds colour (none for an opaque one).
    std::shared_ptr<const PixelRuns> runs;
    bool unseen = false;  // made ahead, not drawn yet
    // Where `texture` holds it when it shares a page with other small pictures.
    PictureAtlas::Slot slot;
    // The picture's pixels its texture spans (as PictureTile::held): the whole picture, or
    // the page about it.
    SDL_Rect Held() const {
      return slot.texture != nullptr ? SDL_Rect{-slot.at.x, -slot.at.y, slot.side, slot.side}
                                     : SDL_Rect{0, 0, width, height};
    }
  };

  SvgTextureCache(SDL_Renderer* renderer, RasterCache* disk = nullptr);
  ~SvgTextureCache();
  SvgTextureCache(const SvgTextureCache&) = delete;
  SvgTextureCache& operator=(const SvgTextureCache&) = delete;

  static constexpr int kMaxSide = 4096;
  // Full-screen RGBA frames that everything kept may add up to: a game scene's pictures,
  // the shockwave's included, and the menu's fit in 16 without one of them going and
  // being made again every run.
  static constexpr int kBudgetFrames = 16;
  // Frames undrawn after which a picture is the first to give way.
  static constexpr uint64_t kIdleFrames = 60;
  // Whether a clip scales a picture drawn at w x h up to reachW x reachH: then one size
  // serves the whole clip, however near its peak it is now (half a pixel takes in
  // rounding). Each size on the way would be a picture of its own.
  static bool ClipScales(float w, float h, float reachW, float reachH) {
    return reachW > w + 0.5f || reachH > h + 0.5f;
  }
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
  // Textures small pictures share (PictureAtlas), and their side.
  static constexpr int kPageSide = 1024;
  int sharedPages() const { return atlas_ != nullptr ? atlas_->pages() : 0; }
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
  // The entry's texture, made now if it has none yet; nullptr for one held in tiles.
  SDL_Texture* Texture(const Entry& e);
  // Draws the entry's texture or tiles scaled into `to`, by the renderer's own copy;
  // false when it has no texture to draw.
  bool Copy(const Entry& e, const SDL_FRect& to);
  // Milliseconds a frame may spend making pictures ahead of their first showing (see
  // Prepare); 0, the default, makes every picture when it is first drawn.
  void SetWorkBudget(double ms) { workMs_ = ms; }
  double workBudget() const { return workMs_; }
  // A picture that a clip will scale up to `reachW` x `reachH` pixels, not shown yet: with a
  // work budget, a large one is made a band at a time over the next frames (Work), so its
  // first showing does not wait for it. Drawn before it is done, it is finished at once.
  void Prepare(const std::string& file, float reachW, float reachH);
  static constexpr int kPrepareFrom = 512 * 512;  // pixels; smaller ones are quick anyway
  // Spends the frame's work budget on the pictures prepared; takes in the pictures made
  // off the frame.
  void Work();
  size_t preparing() const { return strips_.size(); }

  // Makes pictures on `threads` threads besides the frame's (none: on the frame, as
  // before). Set before the first Get(); where threads cannot run, it stays off.
  void MakeOffFrame(int threads);
  bool offFrame() const { return workers_ != nullptr; }
  // Off the frame: makes ahead, where the budget has room beside what is held, the
  // picture Get() would give for w x h (and the clip's reach) when it is first shown.
  void MakeAhead(const std::string& file, float w, float h, float reachW = 0.0f, float reachH = 0.0f);
  // Off the frame: starts making now the picture Get() would give for w x h (and the
  // clip's reach), so that the pictures a frame needs and holds at no size are made side
  // by side while it waits for the first of them.
  void Want(const std::string& file, float w, float h, float reachW = 0.0f, float reachH = 0.0f);
  // Whether `file` is held at some size (or as its colour).
  bool Holds(const std::string& file) const;
  // Pictures a frame made itself or waited for, held at no size when it was drawn.
  int waited() const { return waited_; }
  // Pictures a frame sent to their textures whole, as nothing held could stand in.
  int sentWhole() const { return sentWhole_; }
  // For tests: the threads, to hold them or wait for them.
  PictureWorkers* workers() { return workers_.get(); }
  // Marks a frame; textures unused for a while are let go.
  void EndFrame();
  // Bytes of textures let go and not destroyed yet: a few go each frame, as destroying
  // a large texture costs a frame about as much as making it.
  size_t retiringBytes() const { return retiringBytes_; }
  // Lets every texture go (the window's size changed: pictures are made anew).
  void Clear();

  const std::string& error() const { return error_; }
  int rasterisations() const { return rasterisations_; }
  size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, int, int>;
  // The picture at the size of `key`: held, or (off the frame) asked for and the nearest
  // size held given meanwhile; made at once when no size is held. `keep` as for Make.
  const Entry* Obtain(const Key& key, bool keep);
  Entry* Use(Entry& e);
  // Off the frame: the held size of `file` nearest to w x h, or nullptr.
  const Entry* Nearest(const std::string& file, int w, int h);
  PictureJob JobFor(const Key& key, bool keep);
  // The size Get() gives a picture first asked for at w x h (and the clip's reach).
  Key FirstKey(const std::string& file, float w, float h, float reachW, float reachH) const;
  // Takes a picture made off the frame in: at once when `now` (or its pixels are kept),
  // else its texture is filled over the next frames (Arrive). nullptr unless taken in at
  // once (or when it failed, or, made ahead, found no room).
  const Entry* TakeIn(const Key& key, MadePicture made, bool ahead, bool now);
  // Keeps `e` at `key`; `held`: its bytes are counted already.
  const Entry* Admit(const Key& key, const Entry& e, bool ahead, bool held = false);
  // Room for a picture made ahead, made when `make`; false when only what was drawn
  // lately could give it.
  bool RoomAhead(size_t bytes, bool make);
  // Whether a size of the picture near `key`'s is held, asked for or arriving.
  bool HeldNear(const Key& key) const;
  // Takes in the picture at `key` once its texture is filled (at once when `finish`).
  const Entry* Arrived(const Key& key, bool finish);
  // Fills a band of each arriving texture.
  void Arrive();
  // Takes in what the threads have made.
  void Collect();
  // The size a picture its clip scales to `reachW` x `reachH` is made at.
  Key ReachKey(const std::string& file, float reachW, float reachH) const;
  // Takes a prepared picture in once it is done; nullptr while it is not (or failed).
  const Entry* Adopt(std::map<Key, std::unique_ptr<StripPicture>>::iterator it);
  // `keep`: a size drawn steadily, worth keeping on disk.
  const Entry* Make(const std::string& file, int w, int h, bool keep);
  // The entry for a picture made (which it takes); false (with error()) when its texture
  // cannot be made.
  bool Fill(Entry& e, MadePicture& made, const std::string& file);
  // What drawing the picture needs to know, without its pixels.
  void Describe(Entry& e, MadePicture& made, const std::string& file);
  // Notes why `file` cannot be drawn, so it is not tried again.
  SDL_Surface* Refuse(const std::string& file, const std::string& why);
  void Release(Entry& e);
  // Destroys textures let go, about `bytes` of them (at least one).
  void Retire(size_t bytes);
  // The bytes of one full-screen frame: what a frame may send or destroy.
  size_t FrameBytes() const;
  // Which of two idle pictures goes first when `need` bytes must be freed.
  static bool IdleBefore(const Entry& a, const Entry& b, size_t need);
  static size_t Bytes(const Entry& e);
  void Hold(size_t bytes);
  // Lets the entries used longest ago go (never one used this frame) until `incoming`
  // more bytes fit in the budget.
  void KeepWithinBudget(size_t incoming = 0);
  std::map<Key, Entry>::iterator Drop(std::map<Key, Entry>::iterator it);
  // The size w x h is made at: within the cap, keeping its shape.
  void Capped(float& w, float& h) const;
  SDL_Texture* MakeTexture(SDL_Surface* surface, bool opaque);
  // Puts a small picture's pixels on a shared page (PictureAtlas); false when it does not
  // go on one.
  bool Share(Entry& e, const SDL_Surface& pixels);
  // Bytes the shared pages may take of the budget.
  size_t AtlasMost() const;
  // The shared pages, made when first asked for.
  PictureAtlas& Atlas();
  // Makes the first shared pages the budget allows.
  void ReservePages();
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
  std::unique_ptr<PictureWorkers> workers_;
  std::unique_ptr<PictureAtlas> atlas_;  // on a GPU renderer, once a small picture is made
  struct Arriving {
    Entry entry;
    size_t bytes = 0;  // of its textures, counted held
    bool ahead = false;
    std::unique_ptr<TextureUpload> upload;
  };
  std::map<Key, Arriving> arriving_;  // made, their textures being filled
  std::map<Key, bool> asked_;  // asked of the threads; true: made ahead
  std::map<Key, bool> aheadGone_;  // made ahead and let go unseen: not made ahead again
  int waited_ = 0;
  int sentWhole_ = 0;
  double workMs_ = 0.0;
  std::string error_;
  int rasterisations_ = 0;
  bool keepPixels_ = false;
  uint64_t frame_ = 0;
  int cap_ = kMaxSide;
  SDL_Point window_{0, 0};
  size_t budget_ = SIZE_MAX;
  size_t live_ = 0;
  std::vector<std::pair<SDL_Texture*, size_t>> retiring_;
  size_t retiringBytes_ = 0;
  size_t peak_ = 0;
};

}  // namespace engine
