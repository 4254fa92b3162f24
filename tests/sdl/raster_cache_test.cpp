// Entries on disk are believed only when every byte of them checks out, and the folder
// stays within its bound, letting go of what was used longest ago.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/sdl/raster_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

SDL_Surface* Pattern(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0xff000000u | static_cast<Uint32>(x * 20 + y * 3);
  }
  return s;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An entry's header as written: magic, both asked sizes, both made sizes, the SVG's hash.
constexpr size_t kAsked = 8, kMade = 16, kSvgHash = 24;

void PutU32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, sizeof v); }

// A 12x8 entry told to be 8x12 (the same number of pixels, so only the header differs)
// or moved under another picture's name loads as nothing.
TEST(RasterCache, AnEntryRelabelledToAnotherSizeOrPictureIsRefused) {
  const std::string dir = sdltest::TempDir("relabel");
  const std::string svg = "<svg>one</svg>", other = "<svg>two</svg>";
  engine::RasterCache cache(dir);
  SDL_Surface* s = Pattern(12, 8);
  cache.Store(svg, 12, 8, s);
  SDL_FreeSurface(s);
  const std::string good = sdltest::ReadText(cache.PathFor(svg, 12, 8));
  ASSERT_FALSE(good.empty());
  {
    SDL_Surface* back = cache.Load(svg, 12, 8);
    ASSERT_NE(back, nullptr) << "the entry as written loads";
    SDL_FreeSurface(back);
  }
  std::string swapped = good;
  PutU32(swapped, kAsked, 8);
  PutU32(swapped, kAsked + 4, 12);
  PutU32(swapped, kMade, 8);
  PutU32(swapped, kMade + 4, 12);
  WriteAll(cache.PathFor(svg, 8, 12), swapped);
  EXPECT_EQ(cache.Load(svg, 8, 12), nullptr);

  std::string moved = good;
  const uint64_t otherHash = [&] {
    // The other picture's hash, as its own entry carries it.
    engine::RasterCache scratch(sdltest::TempDir("relabel-other"));
    SDL_Surface* o = Pattern(12, 8);
    scratch.Store(other, 12, 8, o);
    SDL_FreeSurface(o);
    const std::string b = sdltest::ReadText(scratch.PathFor(other, 12, 8));
    uint64_t h = 0;
    std::memcpy(&h, b.data() + kSvgHash, sizeof h);
    return h;
  }();
  std::memcpy(moved.data() + kSvgHash, &otherHash, sizeof otherHash);
  WriteAll(cache.PathFor(other, 12, 8), moved);
  EXPECT_EQ(cache.Load(other, 12, 8), nullptr);
  EXPECT_EQ(cache.rejected(), 2);
}

// Four 16x16 entries in a folder bounded at three: the one used longest ago goes, an
// entry read since it was written counts as used then, and files not ours stay.
TEST(RasterCache, PastItsBoundTheEntriesUsedLongestAgoGo) {
  const std::string dir = sdltest::TempDir("bound");
  constexpr uint64_t kEntry = 48 + 16 * 16 * 4;
  engine::RasterCache cache(dir, 3 * kEntry + 10);
  fs::create_directories(dir);
  WriteAll(dir + "/notes.txt", std::string(4 * kEntry, 'x'));
  SDL_Surface* s = Pattern(16, 16);
  const std::string a = "<svg>a</svg>", b = "<svg>b</svg>", c = "<svg>c</svg>", d = "<svg>d</svg>";
  const auto now = fs::file_time_type::clock::now();
  int age = 30;
  for (const std::string* svg : {&a, &b, &c}) {
    cache.Store(*svg, 16, 16, s);
    fs::last_write_time(cache.PathFor(*svg, 16, 16), now - std::chrono::seconds(age));
    age -= 10;
  }
  EXPECT_EQ(cache.evicted(), 0);
  SDL_FreeSurface(cache.Load(a, 16, 16));  // a, written first, was used last
  cache.Store(d, 16, 16, s);
  SDL_FreeSurface(s);
  EXPECT_EQ(cache.evicted(), 1);
  EXPECT_TRUE(fs::exists(cache.PathFor(a, 16, 16)));
  EXPECT_FALSE(fs::exists(cache.PathFor(b, 16, 16)));
  EXPECT_TRUE(fs::exists(cache.PathFor(c, 16, 16)));
  EXPECT_TRUE(fs::exists(cache.PathFor(d, 16, 16)));
  EXPECT_TRUE(fs::exists(dir + "/notes.txt"));
  // A picture larger than the whole bound is not kept, and takes nothing with it.
  SDL_Surface* big = Pattern(64, 64);
  cache.Store("<svg>big</svg>", 64, 64, big);
  SDL_FreeSurface(big);
  EXPECT_FALSE(fs::exists(cache.PathFor("<svg>big</svg>", 64, 64)));
  EXPECT_EQ(cache.evicted(), 1);
}

// What a picture took to make counts as later use: an old entry that was slow to make
// outlasts newer ones made in no time, but not forever.
TEST(RasterCache, AnEntrySlowToMakeOutlastsNewerCheapOnes) {
  const std::string dir = sdltest::TempDir("costly");
  constexpr uint64_t kEntry = 48 + 16 * 16 * 4;
  engine::RasterCache cache(dir, 2 * kEntry + 10);
  SDL_Surface* s = Pattern(16, 16);
  const std::string slow = "<svg>slow</svg>", cheap = "<svg>cheap</svg>", next = "<svg>next</svg>";
  const auto now = fs::file_time_type::clock::now();
  cache.Store(slow, 16, 16, s, 0.5);  // 500 ms: 5,000 s of grace
  fs::last_write_time(cache.PathFor(slow, 16, 16), now - std::chrono::seconds(600));
  cache.Store(cheap, 16, 16, s, 0.001);
  fs::last_write_time(cache.PathFor(cheap, 16, 16), now - std::chrono::seconds(60));
  cache.Store(next, 16, 16, s, 0.001);
  EXPECT_EQ(cache.evicted(), 1);
  EXPECT_TRUE(fs::exists(cache.PathFor(slow, 16, 16)));
  EXPECT_FALSE(fs::exists(cache.PathFor(cheap, 16, 16)));
  EXPECT_TRUE(fs::exists(cache.PathFor(next, 16, 16)));
  // Unused for longer than its grace, it goes before a cheap one used since.
  fs::last_write_time(cache.PathFor(slow, 16, 16), now - std::chrono::hours(3));
  cache.Store(cheap, 16, 16, s, 0.001);
  SDL_FreeSurface(s);
  EXPECT_EQ(cache.evicted(), 2);
  EXPECT_FALSE(fs::exists(cache.PathFor(slow, 16, 16)));
  EXPECT_TRUE(fs::exists(cache.PathFor(cheap, 16, 16)));
  SDL_Surface* back = cache.Load(next, 16, 16);
  EXPECT_NE(back, nullptr) << "entries written with their making time load back";
  SDL_FreeSurface(back);
}

}  // namespace
