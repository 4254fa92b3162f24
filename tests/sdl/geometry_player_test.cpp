// The GPU's player samples a texture by nearest texel in a frame that draws it only pixel
// for pixel: the same pixels smooth sampling gives there, and whatever a texture's change
// of filtering does to the renderer's binding, every quad shows its own texture. A picture
// on a shared page draws as it does from a texture of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sdl/draw_list.h"
#include "engine/sdl/fading_disc.h"
#include "engine/sdl/geometry_player.h"
#include "engine/sdl/picture_atlas.h"
#include "engine/sdl/pixel_runs.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/texture_upload.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

constexpr int kW = 32, kH = 24;

// A picture whose every pixel differs from its neighbours, opaque.
std::vector<Uint8> Pattern(int seed) {
  std::vector<Uint8> px(static_cast<size_t>(kW) * kH * 4u);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      Uint8* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4u];
      p[0] = static_cast<Uint8>((x * 8 + seed * 97) & 255);
      p[1] = static_cast<Uint8>((y * 10 + (x & 1) * 120 + seed * 31) & 255);
      p[2] = static_cast<Uint8>(seed == 0 ? 200 : 40);
      p[3] = 255;
    }
  }
  return px;
}

TEST(GeometryPlayer, APictureDrawnPixelForPixelIsSampledByNearestTexelAndEachQuadShowsItsOwnTexture) {
  const int w = 200, h = 120;
  sdltest::GlesWindow gl("filtering", w, h);
  if (gl.renderer == nullptr) GTEST_SKIP() << sdltest::GlesWindow::kNone;
  std::vector<Uint8> pixelsA = Pattern(0), pixelsB = Pattern(1);
  engine::SvgTextureCache::Entry a, b;
  for (auto [e, px] : {std::pair{&a, &pixelsA}, std::pair{&b, &pixelsB}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px->data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    e->texture = SDL_CreateTextureFromSurface(gl.renderer, s);
    SDL_FreeSurface(s);
    ASSERT_NE(e->texture, nullptr) << SDL_GetError();
    e->width = kW;
    e->height = kH;
  }
  engine::SvgTextureCache pictures(gl.renderer);
  engine::TextCache texts(gl.renderer, TOLVARIN_TEST_FONT, TOLVARIN_TEST_FONT);
  engine::FadingDisc disc;
  engine::GeometryPlayer player(gl.renderer, pictures, texts, disc);
  struct Draw {
    const engine::SvgTextureCache::Entry* picture;
    SDL_FRect box;
    bool exact;
  };
  // Plays a frame of `draws`; the pixels of the screen, four bytes each (RGBA).
  auto frame = [&](const std::vector<Draw>& draws) {
    engine::DrawList list;
    for (const Draw& d : draws) {
      engine::DrawItem item;
      item.shape = engine::DrawItem::Shape::Picture;
      item.picture = d.picture;
      item.box = d.box;
      item.exact = d.exact;
      list.Add(item);
    }
    return gl.Play(player, list, w, h);
  };
  // The largest difference between the screen at (x, y) and the picture's pixels.
  auto off = [&](const std::vector<Uint8>& screen, int x0, int y0, const std::vector<Uint8>& picture) {
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
      for (int i = 0; i < kW * 4; ++i) {
        const int s = screen[(static_cast<size_t>(y0 + y) * w + static_cast<size_t>(x0)) * 4u + static_cast<size_t>(i)];
        worst = std::max(worst, std::abs(s - int{picture[static_cast<size_t>(y) * kW * 4u + static_cast<size_t>(i)]}));
      }
    }
    return worst;
  };
  auto mode = [](const engine::SvgTextureCache::Entry& e) {
    SDL_ScaleMode m = SDL_ScaleModeBest;
    SDL_GetTextureScaleMode(e.texture, &m);
    return m;
  };
  const SDL_FRect atA{10.0f, 10.0f, kW, kH}, atB{60.0f, 10.0f, kW, kH}, scaled{100.0f, 40.0f, 2.0f * kW, 2.0f * kH};

  // Drawn scaled as well, A is sampled smoothly; where it is drawn at its own size that
  // gives its own pixels, give or take rounding.
  std::vector<Uint8> screen = frame({{&a, atA, true}, {&a, scaled, false}});
  EXPECT_EQ(mode(a), SDL_ScaleModeLinear);
  EXPECT_LE(off(screen, 10, 10, pixelsA), 1);
  // Drawn only at its own size, A is sampled by nearest texel: its pixels exactly.
  screen = frame({{&b, scaled, false}, {&a, atA, true}});
  EXPECT_EQ(mode(a), SDL_ScaleModeNearest);
  EXPECT_EQ(mode(b), SDL_ScaleModeLinear);
  EXPECT_EQ(off(screen, 10, 10, pixelsA), 0);
  // B's filtering changes while A is the texture last drawn: A still shows A, B shows B.
  screen = frame({{&a, atA, true}, {&b, atB, true}});
  EXPECT_EQ(mode(b), SDL_ScaleModeNearest);
  EXPECT_EQ(off(screen, 10, 10, pixelsA), 0);
  EXPECT_EQ(off(screen, 60, 10, pixelsB), 0);
  // Scaled again, B is sampled smoothly again.
  screen = frame({{&b, scaled, false}});
  EXPECT_EQ(mode(b), SDL_ScaleModeLinear);
  SDL_DestroyTexture(a.texture);
  SDL_DestroyTexture(b.texture);
}

// What lies wholly off the screen is not sent; whatever shows at an edge or a corner,
// turned, flipped, scaled or in bands, is drawn as it is with nothing left out.
// The pattern clear but for a few pixels at its edges and middle: drawn large, it is
// drawn as its blocks.
engine::SvgTextureCache::Entry Sparse(SDL_Renderer* renderer, std::vector<Uint8>& px) {
  px = Pattern(1);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool dot = (x == 0 || x == kW - 1 || x == kW / 2) && (y == 0 || y == kH - 1 || y == kH / 2);
      if (!dot) px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4u + 3u] = 0;
    }
  }
  SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(abgr, SDL_PIXELFORMAT_ARGB8888, 0);
  engine::SvgTextureCache::Entry e;
  e.width = kW;
  e.height = kH;
  e.texture = SDL_CreateTextureFromSurface(renderer, abgr);
  e.runs = engine::PixelRuns::Of(*argb);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(abgr);
  return e;
}

TEST(GeometryPlayer, OnlyWhatLiesWhollyOffTheScreenIsLeftOut) {
  const int w = 160, h = 120;
  sdltest::GlesWindow gl("edges", w, h);
  if (gl.renderer == nullptr) GTEST_SKIP() << sdltest::GlesWindow::kNone;
  std::vector<Uint8> px = Pattern(0);
  SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ABGR8888);
  engine::SvgTextureCache::Entry whole, banded;
  whole.width = banded.width = kW;
  whole.height = banded.height = kH;
  whole.texture = SDL_CreateTextureFromSurface(gl.renderer, abgr);
  // Bands of six rows.
  auto upload = engine::TextureUpload::Start(gl.renderer, SDL_ConvertSurfaceFormat(abgr, SDL_PIXELFORMAT_ARGB8888, 0),
                                             static_cast<size_t>(kW) * 4u * 6u);
  SDL_FreeSurface(abgr);
  ASSERT_TRUE(upload && upload->Finish());
  banded.tiles = upload->TakeTiles();
  ASSERT_GE(banded.tiles.size(), 3u);
  std::vector<Uint8> dots;
  engine::SvgTextureCache::Entry sparse = Sparse(gl.renderer, dots);
  engine::SvgTextureCache pictures(gl.renderer);
  engine::TextCache texts(gl.renderer, TOLVARIN_TEST_FONT, TOLVARIN_TEST_FONT);
  engine::FadingDisc disc;
  engine::GeometryPlayer player(gl.renderer, pictures, texts, disc);
  engine::DrawList list;
  auto add = [&](const engine::SvgTextureCache::Entry& e, SDL_FRect box, double angle, int flip, bool exact) {
    engine::DrawItem item;
    item.shape = engine::DrawItem::Shape::Picture;
    item.picture = &e;
    item.box = box;
    item.angle = angle;
    item.flip = flip;
    item.exact = exact;
    item.tint = {255, 255, 255, 200};
    list.Add(item);
  };
  for (const auto* e : {&whole, &banded, &sparse}) {
    add(*e, {-20.0f, -10.0f, kW, kH}, 0.0, 0, true);                                         // over a corner
    add(*e, {w - 10.0f, h - 5.0f, 2.0f * kW, 2.0f * kH}, 0.0, SDL_FLIP_VERTICAL, false);     // the far corner
    add(*e, {-31.5f, 50.0f, kW, kH}, 0.0, 0, false);                                         // half a pixel in
    add(*e, {-25.0f, -20.0f, kW, kH}, 45.0, 0, false);                                       // turned into view
    add(*e, {-40.0f, h - 30.0f, 3.0f * kW, 3.0f * kH}, 0.0, SDL_FLIP_VERTICAL, false);       // bands either side
    add(*e, {w + 1.0f, 40.0f, kW, kH}, 0.0, 0, true);                                        // just off
    add(*e, {-100.0f, -100.0f, kW, kH}, 10.0, 0, false);                                     // far off
  }
  // Told no screen, the player sends everything.
  const std::vector<Uint8> all = gl.Play(player, list, 0, 0), culled = gl.Play(player, list, w, h);
  EXPECT_TRUE(all == culled);
  size_t shown = 0;
  for (size_t i = 0; i < all.size(); i += 4) shown += all[i] != 10 || all[i + 1] != 20 || all[i + 2] != 30 ? 1u : 0u;
  EXPECT_GT(shown, 1000u);
  SDL_DestroyTexture(whole.texture);
  SDL_DestroyTexture(sparse.texture);
  for (const engine::PictureTile& t : banded.tiles) SDL_DestroyTexture(t.texture);
}

// Scaled, turned and flipped, as particles and as its covered blocks, a picture on a
// shared page, beside a picture of other colours, gives the pixels of the same picture in
// a texture of its own: its rim keeps the neighbour out of its edge.
TEST(GeometryPlayer, APictureOnASharedPageDrawsAsFromItsOwnTexture) {
  const int w = 240, h = 200;
  sdltest::GlesWindow gl("shared", w, h);
  if (gl.renderer == nullptr) GTEST_SKIP() << sdltest::GlesWindow::kNone;
  std::vector<Uint8> pixels = Pattern(0), other = Pattern(1);
  // Half of it clear, so it is drawn as the blocks that hold colour.
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = (i / 4) % kW < kW / 2 ? 255 : 0;
  auto surface = [](std::vector<Uint8>& px) {
    SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(abgr, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(abgr);
    return argb;
  };
  SDL_Surface* mine = surface(pixels);
  SDL_Surface* theirs = surface(other);
  engine::SvgTextureCache::Entry own, shared;
  own.width = shared.width = kW;
  own.height = shared.height = kH;
  own.runs = shared.runs = engine::PixelRuns::Of(*mine);
  own.texture = SDL_CreateTextureFromSurface(gl.renderer, mine);
  SDL_SetTextureBlendMode(own.texture, SDL_BLENDMODE_BLEND);
  engine::PictureAtlas atlas(gl.renderer, 256, SIZE_MAX);
  // Its neighbours on every side: a row of them above, beside and below.
  for (int i = 0; i < 9; ++i) atlas.Place(*theirs);
  shared.slot = atlas.Place(*mine);
  for (int i = 0; i < 18; ++i) atlas.Place(*theirs);
  shared.texture = shared.slot.texture;
  ASSERT_NE(shared.texture, nullptr);
  ASSERT_GT(shared.slot.at.x, 0);
  ASSERT_GT(shared.slot.at.y, 0);
  SDL_FreeSurface(mine);
  SDL_FreeSurface(theirs);

  engine::SvgTextureCache pictures(gl.renderer);
  engine::TextCache texts(gl.renderer, TOLVARIN_TEST_FONT, TOLVARIN_TEST_FONT);
  engine::FadingDisc disc;
  engine::GeometryPlayer player(gl.renderer, pictures, texts, disc);
  auto draw = [&](const engine::SvgTextureCache::Entry& picture) {
    engine::DrawList list;
    engine::DrawItem item;
    item.shape = engine::DrawItem::Shape::Picture;
    item.picture = &picture;
    item.box = {5.0f, 5.0f, 1.7f * kW, 1.7f * kH};
    list.Add(item);
    item.flip = SDL_FLIP_HORIZONTAL;
    item.angle = 33.0;
    item.box = {90.0f, 20.0f, 2.3f * kW, 2.3f * kH};
    list.Add(item);
    item = {};
    item.shape = engine::DrawItem::Shape::Particles;
    item.picture = &picture;
    item.blend = engine::DrawItem::Blend::Add;
    list.BeginParticles(item);
    for (int i = 0; i < 5; ++i) list.AddParticle({30.0f + 40.0f * static_cast<float>(i), 160.0f, 37.0f, {255, 255, 255, 200}});
    return gl.Play(player, list, w, h);
  };
  const std::vector<Uint8> alone = draw(own), beside = draw(shared);
  int worst = 0;
  for (size_t i = 0; i < alone.size(); ++i) worst = std::max(worst, std::abs(int{alone[i]} - int{beside[i]}));
  EXPECT_LE(worst, 2);
  SDL_DestroyTexture(own.texture);
}

}  // namespace
