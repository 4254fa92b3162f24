#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include <SDL.h>

namespace engine {

// Rasterised pictures kept on disk between runs, so a second start reads pixels instead
// of rasterising SVG. An entry is named after a hash of the SVG's content and the pixel
// size, written atomically, and checked when read (header, size, one checksum over both
// sizes, the SVG's hash and the pixels): a damaged or foreign entry is ignored, and
// rasterising anew writes it again. The folder is bounded: once a store takes it past
// the limit, the entries used longest ago go, where each millisecond a picture took to
// make counts as kGracePerMilli of more recent use (so the costly ones stay). Pictures
// are loaded and stored from several threads at once.
class RasterCache {
 public:
  static constexpr uint64_t kDefaultLimit = uint64_t{64} << 20;  // bytes
  static constexpr std::chrono::seconds kGracePerMilli{10};

  // `dir` is made when the first entry is written; "" keeps nothing on disk.
  explicit RasterCache(std::string dir, uint64_t limitBytes = kDefaultLimit)
      : dir_(std::move(dir)), limit_(limitBytes) {}

  // The ARGB8888 surface kept for this SVG content asked at w x h, or nullptr.
  SDL_Surface* Load(const std::string& svg, int w, int h);
  // Keeps an ARGB8888 surface made when asked for w x h (the rasteriser keeps the
  // picture's proportions, so it may be smaller), which took `makeSeconds` to make; a
  // failure to write only costs the next start some time.
  void Store(const std::string& svg, int w, int h, const SDL_Surface* surface, double makeSeconds = 0.0);

  std::string PathFor(const std::string& svg, int w, int h) const;
  const std::string& dir() const { return dir_; }
  uint64_t limit() const { return limit_; }
  int loaded() const { return loaded_; }
  int rejected() const { return rejected_; }
  int evicted() const { return evicted_; }

 private:
  // Removes entries, those used longest ago first (costly ones counting as used later),
  // until the folder is within the limit.
  void Trim();
  // An entry's pixels read from `fd`, if every byte checks out for this SVG at w x h.
  static SDL_Surface* ReadEntry(int fd, const std::string& svg, int w, int h);
  // Writes the header and the pixels under a fresh name, then renames it to `path`.
  bool Write(const std::string& path, const void* head, size_t headBytes, const void* pixels, size_t bytes);

  std::string dir_;
  uint64_t limit_;
  std::mutex mutex_;  // for the count of bytes and the trimming
  // Bytes in the folder as far as this process knows; counted on the first store.
  uint64_t total_ = 0;
  bool counted_ = false;
  std::atomic<int> loaded_{0};
  std::atomic<int> rejected_{0};
  std::atomic<int> evicted_{0};
};

}  // namespace engine
