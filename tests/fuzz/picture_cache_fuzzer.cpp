// Picture-cache entries: the bytes of an entry as they stand on disk, read back through
// the cache. The input's first two bytes pick the size asked for; the rest patches an
// entry the cache itself wrote (offset, byte pairs), or, with a first bit set, is the
// whole entry as it is. An entry left as written loads back exactly; one changed in any
// byte does not load.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/sdl/raster_cache.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";

std::string ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SDL_Surface* Pattern(int w, int h, uint8_t salt) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) std::abort();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0x01000193u * static_cast<Uint32>(x * 31 + y * 7 + salt);
  }
  return s;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4u) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool whole = (data[0] & 0x80) != 0;
  const int w = 1 + data[0] % 24, h = 1 + data[1] % 24;
  // The rasteriser keeps proportions: what it made may be a little less than asked.
  const int madeW = std::max(1, w - (data[1] >> 7)), madeH = h;
  engine::RasterCache cache(fuzz::FreshFolder("pictures"));
  const std::string path = cache.PathFor(kSvg, w, h);
  SDL_Surface* made = Pattern(madeW, madeH, data[1]);
  cache.Store(kSvg, w, h, made);
  const std::string written = ReadBack(path);
  std::string entry = written;
  if (whole) {
    entry.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  } else {
    for (size_t i = 2; i + 2 < size; i += 3) {
      const size_t at = static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8;
      if (at < entry.size()) entry[at] = static_cast<char>(data[i + 2]);
      else if (at == 0xffff) entry.resize(entry.size() / 2);  // cut short
    }
    if (size % 3 == 0) entry.push_back('x');  // something after the pixels
  }
  fuzz::WriteFile(path, entry);
  SDL_Surface* loaded = cache.Load(kSvg, w, h);
  if (entry == written && (loaded == nullptr || !SamePixels(loaded, made))) std::abort();
  // The checksum covers the header too: an entry changed anywhere, relabelled sizes
  // included, is never taken for a picture.
  if (entry != written && loaded != nullptr) std::abort();
  if (loaded != nullptr && (loaded->w < 1 || loaded->h < 1 || loaded->w > w + 1 || loaded->h > h + 1)) std::abort();
  if (loaded != nullptr) SDL_FreeSurface(loaded);
  SDL_FreeSurface(made);
  return 0;
}
