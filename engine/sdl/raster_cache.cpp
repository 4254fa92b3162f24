#include "engine/sdl/raster_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/regular_file.h"

namespace engine {

namespace {

// 02: the checksum covers the header too.
constexpr char kMagic[8] = {'T', 'V', 'R', 'A', 'S', 'T', '0', '2'};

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
  uint64_t checksum;  // of this header (with this field 0), then the pixels
};
static_assert(sizeof(Header) == 40, "no padding: the header is hashed as bytes");

// Eight bytes at a time in four lanes: a full-screen entry is checked in a millisecond
// or two, where a byte at a time took several.
uint64_t Words(const void* data, size_t n, uint64_t seed) {
  constexpr uint64_t kPrime = 1099511628211ull;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lane[4] = {seed, seed ^ 0x9e3779b97f4a7c15ull, seed ^ 0xc2b2ae3d27d4eb4full, seed ^ 0x165667b19e3779f9ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * static_cast<size_t>(k), sizeof w);
      lane[k] = (lane[k] ^ w) * kPrime;
      lane[k] ^= lane[k] >> 29;
    }
  }
  uint64_t h = Fnv(lane, sizeof lane, n);
  return Fnv(p + i, n - i, h);
}

// An entry relabelled to another size, or moved to another picture's name, fails it.
uint64_t Checksum(Header head, const void* pixels, size_t bytes) {
  head.checksum = 0;
  return Words(pixels, bytes, Fnv(&head, sizeof head));
}

struct OnDisk {
  std::filesystem::path path;
  uint64_t bytes;
  std::filesystem::file_time_type used;
};

// The folder's entries: regular files with our suffix, nothing else it may hold.
std::vector<OnDisk> Entries(const std::string& dir) {
  std::vector<OnDisk> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::error_code e;
    if (p.extension() != ".px" || !it->is_regular_file(e) || it->is_symlink(e)) continue;
    const uint64_t bytes = it->file_size(e);
    if (e) continue;
    const auto used = it->last_write_time(e);
    if (e) continue;
    out.push_back({p, bytes, used});
  }
  return out;
}

}  // namespace

std::string RasterCache::PathFor(const std::string& svg, int w, int h) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(Fnv(svg.data(), svg.size())), w, h);
  return dir_ + "/" + name;
}

SDL_Surface* RasterCache::Load(const std::string& svg, int w, int h) {
  if (dir_.empty() || w <= 0 || h <= 0) return nullptr;
  const std::string path = PathFor(svg, w, h);
  // Read whole through the one safe opener: an entry that is (or links to) a FIFO or a
  // device is a miss, never a wait. The largest entry is one size step beyond w x h.
  std::string why;
  const size_t most = sizeof(Header) + (static_cast<size_t>(w) + 1u) * (static_cast<size_t>(h) + 1u) * 4u;
  std::optional<std::string> entry = RegularFile::Read(path, most, &why);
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
      ok = ok && in.peek() == std::char_traits<char>::eof() && Checksum(head, s->pixels, bytes) == head.checksum;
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
  // Used now: the folder's bound lets entries go in the order they were last used.
  std::error_code ec;
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
  return s;
}

void RasterCache::Store(const std::string& svg, int w, int h, const SDL_Surface* surface) {
  if (dir_.empty() || surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const int sw = surface->w, sh = surface->h;
  const size_t row = static_cast<size_t>(sw) * 4u;
  // One picture larger than the whole folder may hold is not kept at all.
  if (sizeof(Header) + row * static_cast<size_t>(sh) > limit_) return;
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
  head.checksum = Checksum(head, pixels, row * static_cast<size_t>(sh));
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
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::filesystem::remove(temp, ec);
    return;
  }
  if (!counted_) {
    // Counted once (this entry included); later stores add to the count.
    counted_ = true;
    total_ = 0;
    for (const OnDisk& e : Entries(dir_)) total_ += e.bytes;
  } else {
    total_ += data.size();
  }
  if (total_ > limit_) Trim();
}

void RasterCache::Trim() {
  // Counted afresh: another copy of the game may share the folder.
  std::vector<OnDisk> all = Entries(dir_);
  std::sort(all.begin(), all.end(), [](const OnDisk& a, const OnDisk& b) { return a.used < b.used; });
  total_ = 0;
  for (const OnDisk& e : all) total_ += e.bytes;
  for (const OnDisk& e : all) {
    if (total_ <= limit_) break;
    std::error_code ec;
    if (std::filesystem::remove(e.path, ec)) {
      total_ -= e.bytes;
      ++evicted_;
    }
  }
}

}  // namespace engine
