// Large pictures made a band of rows at a time look as the picture made at once, and the
// cache hands out a prepared picture as its own, finished at once when drawn too early.
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sdl/strip_picture.h"
#include "engine/sdl/svg_texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::StripPicture;
using engine::SvgTextureCache;

std::string Picture(const std::string& name) {
  return sdltest::ReadText(std::string(TOLVARIN_SOURCE_DIR) + "/assets/pictures/" + name);
}

// Read back in the rasteriser's own byte order.
struct Canvas : sdltest::TextureReader {
  Canvas(int w, int h) : TextureReader(w, h, SDL_PIXELFORMAT_RGBA32) {}
};

TEST(StripPicture, BandsCutOnlyTheRootsViewBoxAndHeight) {
  const std::string tall =
      R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="3" width="100" height="200" viewBox="0 0 100 200"><rect/></svg>)";
  const std::string band = StripPicture::Band(tall, 50, 100, 10, 20);
  // 50 pixels for 100 units: rows 10-30 are units 20-60.
  EXPECT_NE(band.find(R"(viewBox="0 20 100 40")"), std::string::npos) << band;
  EXPECT_NE(band.find(R"(height="40")"), std::string::npos) << band;
  EXPECT_NE(band.find(R"(stroke-width="3" width="100")"), std::string::npos) << band;
  EXPECT_NE(band.find("<rect/></svg>"), std::string::npos) << band;
  struct Case {
    const char* what;
    std::string svg;
  };
  const std::vector<Case> refused = {
      {"no root", "<g/>"},
      {"no view box", R"(<svg width="10" height="10"><g/></svg>)"},
      {"no height", R"(<svg width="10" viewBox="0 0 10 10"><g/></svg>)"},
      {"a view box of other proportions", R"(<svg width="10" height="10" viewBox="0 0 20 10"><g/></svg>)"},
      {"a length in other units", R"(<svg width="10mm" height="10mm" viewBox="0 0 10 10"><g/></svg>)"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(StripPicture::Band(c.svg, 10, 10, 0, 5), "") << c.what;
    EXPECT_EQ(StripPicture::Start(nullptr, c.svg, 10, 10), nullptr) << c.what;
  }
}

TEST(StripPicture, MadeInBandsItIsThePictureMadeAtOnce) {
  for (const char* name : {"bg.svg", "shield.svg", "shockwave.svg"}) {
    const std::string svg = Picture(name);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* whole = IMG_LoadSizedSVG_RW(rw, 300, 520);
    SDL_RWclose(rw);
    ASSERT_NE(whole, nullptr) << name;
    Canvas canvas(whole->w, whole->h);
    auto strip = StripPicture::Start(canvas.renderer, svg, 300, 520);
    ASSERT_NE(strip, nullptr) << name;
    EXPECT_EQ(strip->width(), whole->w) << name;
    EXPECT_EQ(strip->height(), whole->h) << name;
    // A tiny time per step: many bands, and each step does at least one.
    int steps = 0;
    while (!strip->Step(0.05)) {
      ASSERT_FALSE(strip->failed()) << name;
      ASSERT_LT(++steps, 10000) << name;
    }
    EXPECT_GT(steps, 3) << name << ": made in several steps";
    EXPECT_TRUE(strip->done()) << name;
    SDL_Texture* banded = strip->TakeTexture();
    ASSERT_NE(banded, nullptr) << name;
    SDL_Texture* once = SDL_CreateTextureFromSurface(canvas.renderer, whole);
    const std::vector<Uint8> a = canvas.Read(banded), b = canvas.Read(once);
    // The rows either side of a seam may smooth an edge a little differently; nothing else
    // differs. Bands of eight rows here, so seams everywhere.
    size_t off = 0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int d = std::abs(int{a[i]} - int{b[i]});
      off += d > 16 ? 1u : 0u;
      sum += d;
    }
    EXPECT_LE(sum / static_cast<double>(a.size()), 0.25) << name;
    EXPECT_LE(off, a.size() / 1000u) << name;
    bool opaque = true;
    for (size_t i = 3; i < b.size(); i += 4) opaque = opaque && b[i] == 255;
    EXPECT_EQ(strip->opaque(), opaque) << name;
    SDL_DestroyTexture(banded);
    SDL_DestroyTexture(once);
    SDL_FreeSurface(whole);
  }
}

TEST(StripPicture, ThePictureCacheMakesAPreparedPictureOnceWhetherReadyOrNot) {
  Canvas canvas(64, 64);
  const std::string file = std::string(TOLVARIN_SOURCE_DIR) + "/assets/pictures/shockwave.svg";
  for (bool drawnEarly : {false, true}) {
    SvgTextureCache cache(canvas.renderer);
    cache.SetWorkBudget(0.05);
    // Shown at 40 pixels now, its clip takes it to 900.
    cache.Prepare(file, 900.0f, 900.0f);
    ASSERT_EQ(cache.preparing(), 1u);
    cache.Prepare(file, 900.0f, 900.0f);
    EXPECT_EQ(cache.preparing(), 1u) << "asked twice, made once";
    if (!drawnEarly) {
      for (int frame = 0; frame < 100000 && cache.preparing() > 0; ++frame) {
        cache.Work();
        cache.EndFrame();
      }
      EXPECT_EQ(cache.preparing(), 0u);
    }
    const SvgTextureCache::Entry* e = cache.Get(file, 40.0f, 40.0f, 900.0f, 900.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(cache.preparing(), 0u);
    EXPECT_GE(e->width, 900) << "made on the ladder, at least as large as the clip takes it";
    EXPECT_EQ(e->width, e->height);
    EXPECT_NE(e->texture, nullptr);
    EXPECT_EQ(cache.rasterisations(), 1) << (drawnEarly ? "finished when drawn" : "made ahead");
    EXPECT_EQ(cache.liveBytes(), static_cast<size_t>(e->width) * static_cast<size_t>(e->height) * 4u);
  }
  // Without a work budget (the desktop), nothing is made ahead.
  SvgTextureCache cache(canvas.renderer);
  cache.Prepare(file, 900.0f, 900.0f);
  EXPECT_EQ(cache.preparing(), 0u);
}

}  // namespace
