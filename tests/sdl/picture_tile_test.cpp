// A large picture sent to a GPU renderer is held in tiles, each with a row of rim: the
// tiles cover the picture once, and drawn scaled, turned or flipped they come out as the
// picture drawn from one texture would, with no seam where two tiles meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sdl/draw_list.h"
#include "engine/sdl/fading_disc.h"
#include "engine/sdl/geometry_player.h"
#include "engine/sdl/picture_maker.h"
#include "engine/sdl/picture_tile.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/texture_upload.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::PictureTile;

TEST(PictureTile, TilesCoverThePictureOnceAndHoldARimWithin) {
  struct Case {
    int w, h;
    size_t most;
    size_t tiles;
  };
  constexpr size_t kMb = 1u << 20;
  for (const Case c : {Case{1, 1, 0, 1}, Case{512, 512, kMb, 1}, Case{513, 512, kMb, 2}, Case{825, 1430, 2 * kMb, 3},
                       Case{1440, 1440, 2 * kMb, 4}, Case{2880, 2880, 8 * kMb, 4}, Case{300, 20, 100, 3}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<PictureTile> tiles = PictureTile::Cut(c.w, c.h, c.most);
    EXPECT_EQ(tiles.size(), c.tiles);
    std::vector<int> covered(static_cast<size_t>(c.h), 0);
    for (const PictureTile& t : tiles) {
      EXPECT_EQ(t.texture, nullptr);
      // Whole rows, each tile within its share (or the fewest rows a tile takes).
      EXPECT_EQ(t.area.x, 0);
      EXPECT_EQ(t.area.w, c.w);
      EXPECT_TRUE(tiles.size() == 1 || PictureTile::Bytes({t}) <= std::max<size_t>(c.most, c.w * 4u * 10u));
      // A row of rim wherever a neighbour lies, none past the picture's edge.
      EXPECT_EQ(t.held.x, 0);
      EXPECT_EQ(t.held.w, c.w);
      EXPECT_EQ(t.held.y, std::max(0, t.area.y - 1));
      EXPECT_EQ(t.held.y + t.held.h, std::min(c.h, t.area.y + t.area.h + 1));
      for (int y = t.area.y; y < t.area.y + t.area.h; ++y) ++covered[static_cast<size_t>(y)];
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
  }
  EXPECT_TRUE(PictureTile::Cut(0, 10, 1).empty());
}

// The tiles' textures, filled a band at a time, hold the picture's pixels under each.
TEST(PictureTile, AnUploadFillsEachTileWithThePixelsItHolds) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  // The renderer's own surface, as large as the picture, to read each texture back through.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 700, 530, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 700, 530, 32, SDL_PIXELFORMAT_ARGB8888);
  auto at = [](SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch) + x;
  };
  for (int y = 0; y < pixels->h; ++y) {
    for (int x = 0; x < pixels->w; ++x) *at(pixels, x, y) = 0xff000000u | static_cast<Uint32>(x * 7919 + y * 104729);
  }
  SDL_Surface* source = SDL_DuplicateSurface(pixels);
  // Bands of about 140 rows.
  auto upload = engine::TextureUpload::Start(renderer, pixels, 700u * 4u * 140u);
  ASSERT_TRUE(upload);
  int steps = 1;
  while (!upload->Step(64u * 1024u)) ++steps;
  EXPECT_GT(steps, 4) << "sent over several steps";
  EXPECT_EQ(upload->TakeTexture(), nullptr) << "a tiled picture has no one texture";
  std::vector<PictureTile> tiles = upload->TakeTiles();
  ASSERT_EQ(tiles.size(), 4u);
  for (const PictureTile& t : tiles) {
    ASSERT_NE(t.texture, nullptr);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer);
    const SDL_Rect to{0, 0, t.held.w, t.held.h};
    SDL_RenderCopy(renderer, t.texture, nullptr, &to);
    SDL_RenderFlush(renderer);
    int bad = 0;
    for (int y = 0; y < t.held.h; ++y) {
      for (int x = 0; x < t.held.w; ++x) bad += *at(target, x, y) != *at(source, t.held.x + x, t.held.y + y) ? 1 : 0;
    }
    EXPECT_EQ(bad, 0) << "tile at " << t.area.x << "," << t.area.y;
    SDL_DestroyTexture(t.texture);
  }
  SDL_FreeSurface(source);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// Drawn through the GPU's player, scaled up, turned, flipped and as particles, a picture
// in tiles gives the pixels of the same picture in one texture: no seam where tiles meet.
TEST(PictureTile, TilesDrawAsOneTextureDoesOnTheGpu) {
  const int w = 540, h = 960;
  sdltest::GlesWindow gl("tiles", w, h);
  SDL_Renderer* renderer = gl.renderer;
  if (renderer == nullptr) GTEST_SKIP() << sdltest::GlesWindow::kNone;
  engine::PictureJob job;
  job.file = std::string(TOLVARIN_SOURCE_DIR) + "/assets/pictures/shield.svg";
  job.width = 1000;
  job.height = 1000;
  job.forTexture = true;
  engine::MadePicture made = engine::PictureMaker::Make(job, nullptr);
  ASSERT_TRUE(made.error.empty()) << made.error;
  engine::SvgTextureCache::Entry one, tiled;
  one.width = tiled.width = made.width;
  one.height = tiled.height = made.height;
  one.texture = SDL_CreateTextureFromSurface(renderer, made.pixels);
  SDL_SetTextureBlendMode(one.texture, SDL_BLENDMODE_BLEND);
  // Bands of about 300 rows.
  auto upload = engine::TextureUpload::Start(renderer, made.TakePixels(), static_cast<size_t>(made.width) * 4u * 300u);
  ASSERT_TRUE(upload && upload->Finish());
  tiled.tiles = upload->TakeTiles();
  ASSERT_EQ(tiled.tiles.size(), static_cast<size_t>((made.height + 297) / 298));

  engine::SvgTextureCache pictures(renderer);
  engine::TextCache texts(renderer, TOLVARIN_TEST_FONT, TOLVARIN_TEST_FONT);
  engine::FadingDisc disc;
  engine::GeometryPlayer player(renderer, pictures, texts, disc);
  auto draw = [&](const engine::SvgTextureCache::Entry& picture) {
    engine::DrawList list;
    engine::DrawItem item;
    item.shape = engine::DrawItem::Shape::Picture;
    item.picture = &picture;
    // Scaled up 1.7 times about the tiles' meeting point, upright and flipped.
    item.box = {-580.0f, -370.0f, 1700.0f, 1700.0f};
    list.Add(item);
    item.flip = SDL_FLIP_HORIZONTAL;
    item.tint = {255, 200, 160, 150};
    item.box = {-300.0f, 40.0f, 1230.0f, 1230.0f};
    list.Add(item);
    // Turned, smaller than made.
    item.flip = SDL_FLIP_VERTICAL;
    item.angle = 33.0;
    item.box = {20.0f, 300.0f, 610.0f, 610.0f};
    list.Add(item);
    item = {};
    item.shape = engine::DrawItem::Shape::Particles;
    item.picture = &picture;
    item.blend = engine::DrawItem::Blend::Add;
    list.BeginParticles(item);
    for (int i = 0; i < 6; ++i) {
      list.AddParticle({90.0f + 70.0f * static_cast<float>(i), 860.0f, 60.0f + 10.0f * static_cast<float>(i),
                        {255, 255, 255, 120}});
    }
    return gl.Play(player, list, w, h);
  };
  const std::vector<Uint8> whole = draw(one), pieces = draw(tiled);
  int worst = 0;
  size_t off = 0, where = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const int d = std::abs(int{whole[i]} - int{pieces[i]});
    if (d > worst) where = i;
    worst = std::max(worst, d);
    off += d > 2 ? 1u : 0u;
  }
  // Sampled at the same points of the same pixels: at most the filter's own rounding. (A
  // tile without its rim, clamped at its edge, leaves seams.)
  EXPECT_LE(worst, 2) << off << " channels differ by more than 2, the worst at pixel " << (where / 4) % w << ","
                      << (where / 4) / w;
  SDL_DestroyTexture(one.texture);
  for (const PictureTile& t : tiled.tiles) SDL_DestroyTexture(t.texture);
}

}  // namespace
