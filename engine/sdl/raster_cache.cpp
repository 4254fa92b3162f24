#include "engine/sdl/raster_cache.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/regular_file.h"

namespace engine {

namespace {

// 02: the checksum covers the header too. 03: the time the picture took to make.
constexpr char kMagic[8] = {'T', 'V', 'R', 'A', 'S', 'T', '0', '3'};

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
  uint32_t makeMicros;  // how long rasterising it took: what keeping it saves
  uint32_t spare;
};
static_assert(sizeof(Header) == 48, "no padding: the header is hashed as bytes");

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
  uint32_t makeMicros;
};

bool ReadExactly(int fd, void* to, size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t n) {
  const auto* p = static_cast<const char*>(from);
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// The making time an entry's header claims; 0 for one not ours or unreadable (it goes
// first). Only a hint for the order entries go in, so it is not checked further.
uint32_t MakeMicrosOf(const std::filesystem::path& path) {
  std::string why;
  const int fd = RegularFile::Open(path.string(), &why);
  if (fd < 0) return 0;
  Header head{};
  const bool ok = ReadExactly(fd, &head, sizeof head) && std::memcmp(head.magic, kMagic, sizeof kMagic) == 0;
  ::close(fd);
  return ok ? head.makeMicros : 0;
}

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
    out.push_back({p, bytes, used, 0});
  }
  return out;
}

}  // namespace

std::string RasterCache::PathFor(const std::string& svg, int w, int h) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(Fnv(svg.data(), svg.size())), w, h);
  return dir_ + "/" + name;
}

// Straight into the surface: no second copy of a large entry is held on the way.
SDL_Surface* RasterCache::ReadEntry(int fd, const std::string& svg, int w, int h) {
  struct stat st {};
  Header head{};
  if (::fstat(fd, &st) != 0 || !ReadExactly(fd, &head, sizeof head) ||
      std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.askedWidth != static_cast<uint32_t>(w) ||
      head.askedHeight != static_cast<uint32_t>(h) || head.width < 1u || head.height < 1u ||
      head.width > static_cast<uint32_t>(w) + 1u || head.height > static_cast<uint32_t>(h) + 1u ||
      head.svgHash != Fnv(svg.data(), svg.size())) {
    return nullptr;
  }
  const int sw = static_cast<int>(head.width), sh = static_cast<int>(head.height);
  const size_t bytes = static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4u;
  // Nothing may follow the pixels.
  if (static_cast<unsigned long long>(st.st_size) != sizeof head + bytes) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  // They must be the pixels written.
  if (s->pitch != sw * 4 || !ReadExactly(fd, s->pixels, bytes) || Checksum(head, s->pixels, bytes) != head.checksum) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

SDL_Surface* RasterCache::Load(const std::string& svg, int w, int h) {
  if (dir_.empty() || w <= 0 || h <= 0) return nullptr;
  const std::string path = PathFor(svg, w, h);
  // Through the one safe opener: an entry that is (or links to) a FIFO or a device is a
  // miss, never a wait.
  std::string why;
  const int fd = RegularFile::Open(path, &why);
  if (fd < 0) {
    if (errno != ENOENT) ++rejected_;
    return nullptr;
  }
  SDL_Surface* s = ReadEntry(fd, svg, w, h);
  ::close(fd);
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

void RasterCache::Store(const std::string& svg, int w, int h, const SDL_Surface* surface, double makeSeconds) {
  if (dir_.empty() || surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const int sw = surface->w, sh = surface->h;
  const size_t row = static_cast<size_t>(sw) * 4u, bytes = row * static_cast<size_t>(sh);
  // One picture larger than the whole folder may hold is not kept at all.
  if (sizeof(Header) + bytes > limit_) return;
  // Rows side by side, as the entry holds them; only a surface with padded rows is copied.
  std::string packed;
  const char* pixels = static_cast<const char*>(surface->pixels);
  if (static_cast<size_t>(surface->pitch) != row) {
    packed.resize(bytes);
    for (int y = 0; y < sh; ++y) std::memcpy(packed.data() + row * static_cast<size_t>(y), pixels + y * surface->pitch, row);
    pixels = packed.data();
  }
  Header head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.askedWidth = static_cast<uint32_t>(w);
  head.askedHeight = static_cast<uint32_t>(h);
  head.width = static_cast<uint32_t>(sw);
  head.height = static_cast<uint32_t>(sh);
  head.svgHash = Fnv(svg.data(), svg.size());
  head.makeMicros = static_cast<uint32_t>(std::clamp(makeSeconds * 1e6, 0.0, 4e9));
  head.checksum = Checksum(head, pixels, bytes);
  if (!Write(PathFor(svg, w, h), &head, sizeof head, pixels, bytes)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!counted_) {
    // Counted once (this entry included); later stores add to the count.
    counted_ = true;
    total_ = 0;
    for (const OnDisk& e : Entries(dir_)) total_ += e.bytes;
  } else {
    total_ += sizeof head + bytes;
  }
  if (total_ > limit_) Trim();
}

bool RasterCache::Write(const std::string& path, const void* head, size_t headBytes, const void* pixels, size_t bytes) {
  // A new name, then a rename: a reader sees the old entry or the whole new one. No
  // flush to the disk: an entry lost to a power cut fails its checksum and is remade.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  // Made fresh and never through a link someone left under that name; if the name is
  // taken, this entry simply waits for another start.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, head, headBytes) && WriteAll(fd, pixels, bytes);
  if (::close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void RasterCache::Trim() {
  // Counted afresh: another copy of the game may share the folder.
  std::vector<OnDisk> all = Entries(dir_);
  for (OnDisk& e : all) e.makeMicros = MakeMicrosOf(e.path);
  // The entries used longest ago go first, but each millisecond a picture took to make
  // counts as kGracePerMilli more recent use: a background that took half a second
  // outlasts pictures made in a few milliseconds for over an hour of play, so what is
  // slow to make is the last to be made again.
  auto standing = [](const OnDisk& e) {
    return e.used + std::chrono::duration_cast<std::filesystem::file_time_type::duration>(kGracePerMilli * (e.makeMicros / 1000u));
  };
  std::sort(all.begin(), all.end(), [&](const OnDisk& a, const OnDisk& b) { return standing(a) < standing(b); });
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
