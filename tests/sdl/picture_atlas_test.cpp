// Small pictures share pages: each in a slot of its own, inside a rim of its edge pixels,
// slots freed and taken again, pages made only within their bound and let go when empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sdl/picture_atlas.h"
#include "engine/sdl/svg_texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::PictureAtlas;

constexpr int kSide = 256;
constexpr size_t kPage = static_cast<size_t>(kSide) * kSide * 4u;

// A w x h picture whose every pixel tells its place and the picture's mark.
SDL_Surface* Picture(int w, int h, int mark) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < w; ++x) {
      row[x] = 0xff000000u | static_cast<Uint32>(mark) << 16 | static_cast<Uint32>(y) << 8 | static_cast<Uint32>(x);
    }
  }
  return s;
}

// A page's pixels, read back through the software renderer that holds it.
struct Page {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Page() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Uint32 At(SDL_Texture* page, int x, int y) {
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, page, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
  }
};

TEST(PictureAtlas, EachPictureHasASlotOfItsOwnInsideARimOfItsEdgePixels) {
  Page view;
  PictureAtlas atlas(view.renderer, kSide, kPage);
  struct Placed {
    PictureAtlas::Slot slot;
    int mark;
  };
  std::vector<Placed> placed;
  // Sizes as a wave's aliens come, and a few others: all on one page.
  const std::vector<SDL_Point> sizes{{40, 41}, {37, 38}, {44, 45}, {40, 41}, {12, 60}, {90, 14}, {1, 1}, {60, 60}, {38, 39}};
  for (size_t i = 0; i < sizes.size(); ++i) {
    SDL_Surface* s = Picture(sizes[i].x, sizes[i].y, static_cast<int>(i));
    const PictureAtlas::Slot slot = atlas.Place(*s);
    SDL_FreeSurface(s);
    ASSERT_NE(slot.texture, nullptr) << i;
    EXPECT_EQ(slot.at.w, sizes[i].x);
    EXPECT_EQ(slot.at.h, sizes[i].y);
    EXPECT_EQ(slot.side, kSide);
    placed.push_back({slot, static_cast<int>(i)});
  }
  EXPECT_EQ(atlas.pages(), 1);
  EXPECT_EQ(atlas.bytes(), kPage);
  for (size_t i = 0; i < placed.size(); ++i) {
    const SDL_Rect& a = placed[i].slot.at;
    const SDL_Rect rim{a.x - 1, a.y - 1, a.w + 2, a.h + 2};
    EXPECT_TRUE(rim.x >= 0 && rim.y >= 0 && rim.x + rim.w <= kSide && rim.y + rim.h <= kSide) << i;
    for (size_t j = 0; j < i; ++j) {
      const SDL_Rect& b = placed[j].slot.at;
      const SDL_Rect other{b.x - 1, b.y - 1, b.w + 2, b.h + 2};
      EXPECT_FALSE(SDL_HasIntersection(&rim, &other)) << i << " and " << j << " overlap";
    }
  }
  // The pixels read back: each picture where its slot says, its rim its edge pixels.
  SDL_Texture* page = placed[0].slot.texture;
  for (const Placed& p : placed) {
    const SDL_Rect& a = p.slot.at;
    auto expect = [&](int x, int y) {
      return 0xff000000u | static_cast<Uint32>(p.mark) << 16 | static_cast<Uint32>(y) << 8 | static_cast<Uint32>(x);
    };
    EXPECT_EQ(view.At(page, a.x, a.y), expect(0, 0));
    EXPECT_EQ(view.At(page, a.x + a.w - 1, a.y + a.h - 1), expect(a.w - 1, a.h - 1));
    EXPECT_EQ(view.At(page, a.x - 1, a.y - 1), expect(0, 0)) << "corner of the rim";
    EXPECT_EQ(view.At(page, a.x + a.w, a.y + a.h / 2), expect(a.w - 1, a.h / 2)) << "right rim";
    EXPECT_EQ(view.At(page, a.x + a.w / 2, a.y + a.h), expect(a.w / 2, a.h - 1)) << "bottom rim";
  }
}

TEST(PictureAtlas, FreedSlotsAreTakenAgainAndPagesStayWithinTheirBound) {
  Page view;
  PictureAtlas atlas(view.renderer, kSide, 2 * kPage);
  SDL_Surface* big = Picture(120, 120, 1);  // four to a page with their rims
  std::vector<PictureAtlas::Slot> slots;
  for (int i = 0; i < 8; ++i) slots.push_back(atlas.Place(*big));
  EXPECT_EQ(atlas.pages(), 2);
  EXPECT_TRUE(std::all_of(slots.begin(), slots.end(), [](const auto& s) { return s.texture != nullptr; }));
  // No third page past the bound: not placed.
  EXPECT_TRUE(atlas.NeedsPage(120, 120));
  EXPECT_EQ(atlas.Place(*big).texture, nullptr);
  EXPECT_EQ(atlas.pages(), 2);
  // A freed slot is taken again by a picture that fits it, on the same page.
  EXPECT_EQ(atlas.Free(slots[5]), nullptr);
  EXPECT_FALSE(atlas.NeedsPage(120, 120));
  SDL_Surface* smaller = Picture(110, 115, 2);
  const PictureAtlas::Slot again = atlas.Place(*smaller);
  EXPECT_EQ(again.texture, slots[5].texture);
  EXPECT_EQ(again.at.x, slots[5].at.x);
  EXPECT_EQ(again.at.y, slots[5].at.y);
  // A page left empty goes (handed back to be destroyed); the last one stays.
  SDL_Texture* second = slots[4].texture;
  ASSERT_NE(second, slots[0].texture);
  EXPECT_EQ(atlas.Free(slots[4]), nullptr);
  EXPECT_EQ(atlas.Free(slots[6]), nullptr);
  EXPECT_EQ(atlas.Free(slots[7]), nullptr);
  SDL_Texture* gone = atlas.Free(again);
  EXPECT_EQ(gone, second);
  SDL_DestroyTexture(gone);
  EXPECT_EQ(atlas.pages(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(atlas.Free(slots[static_cast<size_t>(i)]), nullptr);
  EXPECT_EQ(atlas.pages(), 1);
  // Pages reserved stay when emptied.
  atlas.Reserve(2);
  EXPECT_EQ(atlas.pages(), 2);
  const PictureAtlas::Slot one = atlas.Place(*big);
  EXPECT_EQ(atlas.Free(one), nullptr);
  EXPECT_EQ(atlas.pages(), 2);
  // Emptied, the page takes a picture as large as it holds from its first row.
  SDL_Surface* largest = Picture(PictureAtlas::kLargest - 2, PictureAtlas::kLargest - 2, 3);
  EXPECT_NE(atlas.Place(*largest).texture, nullptr);
  EXPECT_EQ(atlas.pages(), 2);
  // Too large or not ARGB: not placed.
  SDL_Surface* huge = Picture(PictureAtlas::kLargest + 1, 4, 4);
  EXPECT_EQ(atlas.Place(*huge).texture, nullptr);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
  EXPECT_EQ(atlas.Place(*rgb).texture, nullptr);
  for (SDL_Surface* s : {big, smaller, largest, huge, rgb}) SDL_FreeSurface(s);
}

// In the picture cache of a GPU renderer (pixels not kept), small pictures of several
// files and sizes share one texture; the pages are made with the window and their bytes
// count once against the budget; the pictures not drawn for a while give up their slots
// to new ones.
TEST(PictureAtlas, TheCachesSmallPicturesShareAPageCountedOnce) {
  Page view;
  engine::SvgTextureCache pictures(view.renderer);
  pictures.SetWindow(540, 960, 0);
  const size_t pageBytes = static_cast<size_t>(engine::SvgTextureCache::kPageSide) * engine::SvgTextureCache::kPageSide * 4u;
  // Two pages, as many as a third of the budget holds, made ahead.
  EXPECT_EQ(pictures.sharedPages(), 2);
  EXPECT_EQ(pictures.liveBytes(), 2 * pageBytes);
  const std::string ship = sdltest::Fixtures() + "/pictures/ship.svg";
  const std::string ring = sdltest::Fixtures() + "/pictures/ring.svg";
  std::vector<const engine::SvgTextureCache::Entry*> small;
  for (float side : {100.0f, 104.0f, 131.0f}) {
    small.push_back(pictures.Get(ship, side, side));
    small.push_back(pictures.Get(ring, side, side));
  }
  ASSERT_TRUE(std::all_of(small.begin(), small.end(), [](const auto* e) { return e != nullptr; })) << pictures.error();
  SDL_Texture* page = small[0]->texture;
  for (const auto* e : small) {
    EXPECT_EQ(e->texture, page);
    EXPECT_EQ(e->slot.texture, page);
    const SDL_Rect held = e->Held();
    EXPECT_EQ(held.w, engine::SvgTextureCache::kPageSide);
    EXPECT_EQ(-held.x, e->slot.at.x);
  }
  EXPECT_EQ(pictures.liveBytes(), 2 * pageBytes);
  // A large picture has a texture of its own, counted by its size.
  const engine::SvgTextureCache::Entry* large = pictures.Get(ring, 400.0f, 400.0f);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->slot.texture, nullptr);
  EXPECT_NE(large->texture, page);
  EXPECT_EQ(pictures.liveBytes(), 2 * pageBytes + static_cast<size_t>(large->width) * large->height * 4u);
  // Three hundred sizes later, each drawn a few frames, the idle ones have given way to
  // the new: the newest still share a page, where keeping them all would take four.
  const engine::SvgTextureCache::Entry* last = nullptr;
  for (int k = 0; k < 300; ++k) {
    const float side = 60.0f + static_cast<float>((k * 7) % 150);
    for (int frame = 0; frame < 3; ++frame) {
      last = pictures.Get((k / 3) % 2 == 0 ? ship : ring, side, side);
      ASSERT_NE(last, nullptr);
      pictures.EndFrame();
    }
  }
  EXPECT_NE(last->slot.texture, nullptr);
  EXPECT_EQ(pictures.sharedPages(), 2);
  EXPECT_LE(pictures.peakBytes(), pictures.budgetBytes());
  pictures.Clear();
  EXPECT_EQ(pictures.liveBytes(), 0u);
}

}  // namespace
