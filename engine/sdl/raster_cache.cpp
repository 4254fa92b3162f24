#include "engine/sdl/raster_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "engine/regular_file.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'R', 'A', 'S', 'T', '0', '1'};

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

struct Header {
  char magic[8];
  uint32_t askedWidth;
  uint32_t askedHeight;
  uint32_t width;  // the rasteriser keeps the picture's proportions: may be less
  uint32_t height;
  uint64_t svgHash;
  uint64_t pixelHash;
};

}  // namespace

std::string RasterCache::PathFor(const std::string& svg, int w, int h) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(Fnv(svg.data(), svg.size())), w, h);
  return dir_ + "/" + name;
}

SDL_Surface* RasterCache::Load(const std::string& svg, int w, int h) {
  if (dir_.empty() || w <= 0 || h <= 0) return nullptr;
  // Read whole through the one safe opener: an entry that is (or links to) a FIFO or a
  // device is a miss, never a wait. The largest entry is one size step beyond w x h.
  std::string why;
  const size_t most = sizeof(Header) + (static_cast<size_t>(w) + 1u) * (static_cast<size_t>(h) + 1u) * 4u;
  std::optional<std::string> entry = RegularFile::Read(PathFor(svg, w, h), most, &why);
  if (!entry) {
    if (errno != ENOENT) ++rejected_;
    return nullptr;
  }
  std::istringstream in(std::move(*entry));
  Header head{};
  SDL_Surface* s = nullptr;
  if (in.read(reinterpret_cast<char*>(&head), sizeof head) && std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 &&
      head.askedWidth == static_cast<uint32_t>(w) && head.askedHeight == static_cast<uint32_t>(h) &&
      head.width >= 1u && head.height >= 1u && head.width <= static_cast<uint32_t>(w) + 1u &&
      head.height <= static_cast<uint32_t>(h) + 1u && head.svgHash == Fnv(svg.data(), svg.size())) {
    const int sw = static_cast<int>(head.width), sh = static_cast<int>(head.height);
    const size_t bytes = static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4u;
    s = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s != nullptr) {
      bool ok = s->pitch == sw * 4 && static_cast<bool>(in.read(static_cast<char*>(s->pixels), static_cast<std::streamsize>(bytes)));
      // Nothing may follow the pixels, and they must be the ones written.
      ok = ok && in.peek() == std::char_traits<char>::eof() && Fnv(s->pixels, bytes) == head.pixelHash;
      if (!ok) {
        SDL_FreeSurface(s);
        s = nullptr;
      }
    }
  }
  if (s == nullptr) {
    ++rejected_;
    return nullptr;
  }
  ++loaded_;
  return s;
}

void RasterCache::Store(const std::string& svg, int w, int h, const SDL_Surface* surface) {
  if (dir_.empty() || surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const int sw = surface->w, sh = surface->h;
  const size_t row = static_cast<size_t>(sw) * 4u;
  std::string data(sizeof(Header) + row * static_cast<size_t>(sh), '\0');
  char* pixels = data.data() + sizeof(Header);
  for (int y = 0; y < sh; ++y) {
    std::memcpy(pixels + row * static_cast<size_t>(y), static_cast<const char*>(surface->pixels) + y * surface->pitch, row);
  }
  Header head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.askedWidth = static_cast<uint32_t>(w);
  head.askedHeight = static_cast<uint32_t>(h);
  head.width = static_cast<uint32_t>(sw);
  head.height = static_cast<uint32_t>(sh);
  head.svgHash = Fnv(svg.data(), svg.size());
  head.pixelHash = Fnv(pixels, row * static_cast<size_t>(sh));
  std::memcpy(data.data(), &head, sizeof head);
  // A new name, then a rename: a reader sees the old entry or the whole new one. No
  // flush to the disk: an entry lost to a power cut fails its checksum and is remade.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string path = PathFor(svg, w, h);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  // Made fresh and never through a link someone left under that name; if the name is
  // taken, this entry simply waits for another start.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = ::close(fd) == 0 && done == data.size();
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) std::filesystem::remove(temp, ec);
}

}  // namespace engine
