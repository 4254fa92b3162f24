// The canvas paints what SDL's software renderer would paint, only faster: each case is
// drawn both ways onto the same background and compared pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/canvas_player.h"
#include "engine/sdl/draw_list.h"
#include "engine/sdl/pixel_runs.h"
#include "engine/sdl/software_canvas.h"

namespace {

using engine::PixelRuns;
using engine::SoftwareCanvas;
using Blend = SoftwareCanvas::Blend;

constexpr int kW = 72, kH = 56;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Make(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

Uint32& At(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// A screen with something on it: colours in every channel, dark and bright.
Surface Background() {
  Surface s = Make(kW, kH, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      At(s.get(), x, y) = 0xff000000u | (Uint32((x * 255) / kW) << 16) | (Uint32((y * 255) / kH) << 8) | Uint32((x * y) % 200);
    }
  }
  return s;
}

// A picture with opaque, half-clear and clear pixels (clear ones keep a colour, as the
// rasteriser leaves them) and smooth areas for scaling to blend.
Surface Picture(int w, int h) {
  Surface s = Make(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
      const Uint32 a = d > 1.0f ? 0u : d > 0.6f ? Uint32((1.0f - d) / 0.4f * 255.0f) : 255u;
      At(s.get(), x, y) = (a << 24) | (Uint32(40 + x * 200 / w) << 16) | (Uint32(230 - y * 180 / h) << 8) | 120u;
    }
  }
  return s;
}

struct Difference {
  int worst = 0;
  double mean = 0.0;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  double sum = 0.0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int diff = std::abs(int((At(a, x, y) >> shift) & 0xffu) - int((At(b, x, y) >> shift) & 0xffu));
        d.worst = std::max(d.worst, diff);
        sum += diff;
      }
    }
  }
  d.mean = sum / (kW * kH * 3.0);
  return d;
}

SDL_BlendMode SdlBlend(Blend b) {
  return b == Blend::None ? SDL_BLENDMODE_NONE : b == Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Draws with SDL's software renderer onto `screen`, as the renderer draws a frame.
void DrawWithSdl(SDL_Surface* screen, SDL_Surface* picture, const SDL_Rect* to, SDL_Color tint, Blend blend, int flip,
                 const SDL_Rect* fill) {
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  if (fill != nullptr) {
    SDL_SetRenderDrawBlendMode(r, SdlBlend(blend));
    SDL_SetRenderDrawColor(r, tint.r, tint.g, tint.b, tint.a);
    SDL_RenderFillRect(r, fill);
  } else {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
    ASSERT_NE(t, nullptr) << SDL_GetError();
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SdlBlend(blend));
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_RenderCopyEx(r, t, nullptr, to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_DestroyTexture(t);
  }
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
}

struct Case {
  std::string name;
  SDL_Rect to;  // where the picture goes; for a fill, the rectangle
  int pictureW, pictureH;
  SDL_Color tint;
  Blend blend;
  int flip;
  bool fill;
  int worst;  // the largest difference allowed in any channel of any pixel
  double mean;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const SDL_Color kWhite{255, 255, 255, 255};

class CanvasAgainstRenderer : public ::testing::TestWithParam<Case> {};

TEST_P(CanvasAgainstRenderer, PaintsTheSamePixels) {
  const Case& c = GetParam();
  Surface expected = Background(), painted = Background();
  Surface picture = Picture(c.pictureW, c.pictureH);
  DrawWithSdl(expected.get(), picture.get(), &c.to, c.tint, c.blend, c.flip, c.fill ? &c.to : nullptr);
  SoftwareCanvas canvas(painted->pixels, painted->pitch, kW, kH);
  if (c.fill) {
    canvas.Fill(c.to, c.tint, c.blend);
  } else if (c.to.w == c.pictureW && c.to.h == c.pictureH) {
    canvas.Copy(*picture, c.to.x, c.to.y, c.tint, c.blend, c.flip);
  } else {
    canvas.CopyScaled(*picture, c.to, c.tint, c.blend, c.flip);
  }
  const Difference d = Compare(expected.get(), painted.get());
  EXPECT_LE(d.worst, c.worst);
  EXPECT_LE(d.mean, c.mean);
}

// Copies, fills and smooth scaling differ only by rounding (some of the renderer's
// blitters divide by 256 where the canvas divides by 255).
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasAgainstRenderer,
    ::testing::Values(
        Case{"FillReplaces", {-5, 10, 40, 30}, 0, 0, {200, 40, 90, 255}, Blend::None, 0, true, 0, 0.0},
        Case{"FillBlends", {30, -4, 60, 30}, 0, 0, {200, 40, 90, 100}, Blend::Alpha, 0, true, 2, 0.5},
        Case{"FillAdds", {10, 20, 70, 50}, 0, 0, {90, 140, 250, 150}, Blend::Add, 0, true, 2, 0.5},
        Case{"CopyBlends", {12, 9, 30, 26}, 30, 26, kWhite, Blend::Alpha, 0, false, 3, 0.2},
        Case{"CopyTinted", {12, 9, 30, 26}, 30, 26, {200, 120, 255, 170}, Blend::Alpha, 0, false, 3, 0.3},
        Case{"CopyAddsTinted", {12, 9, 30, 26}, 30, 26, {150, 255, 230, 140}, Blend::Add, 0, false, 3, 0.3},
        Case{"CopyReplaces", {12, 9, 30, 26}, 30, 26, {255, 128, 200, 255}, Blend::None, 0, false, 1, 0.1},
        Case{"CopyMirrored", {12, 9, 30, 26}, 30, 26, kWhite, Blend::Alpha, SDL_FLIP_HORIZONTAL, false, 3, 0.2},
        Case{"CopyUpsideDown", {12, 9, 30, 26}, 30, 26, kWhite, Blend::Add, SDL_FLIP_VERTICAL, false, 3, 0.2},
        Case{"CopyCutAtTheTopLeft", {-11, -7, 30, 26}, 30, 26, kWhite, Blend::Alpha, 0, false, 3, 0.2},
        Case{"CopyCutAtTheBottomRight", {55, 40, 30, 26}, 30, 26, {255, 255, 255, 200}, Blend::Alpha,
             SDL_FLIP_HORIZONTAL, false, 3, 0.2},
        Case{"ShrunkALittle", {10, 8, 28, 24}, 31, 27, kWhite, Blend::Alpha, 0, false, 6, 1.0},
        Case{"ShrunkByHalf", {10, 8, 20, 16}, 40, 32, {255, 200, 255, 220}, Blend::Add, 0, false, 6, 1.0},
        Case{"Grown", {6, 4, 60, 48}, 20, 16, kWhite, Blend::Alpha, 0, false, 6, 1.0},
        Case{"GrownMirroredAndCut", {-9, 20, 60, 48}, 20, 16, kWhite, Blend::Alpha,
             SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, false, 6, 1.0}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// Turned pictures, against the renderer turning them with linear filtering, sampled at the
// nearest pixel and between the nearest four: edges differ pixel by pixel, each 4x4 block
// must keep its average colour.
TEST(SoftwareCanvas, TurnsAPictureAsTheRendererDoes) {
  struct Turned {
    bool smooth;
    double worstBlock, mean;  // limits
  };
  for (const Turned& c : {Turned{false, 12.0, 1.0}, Turned{true, 12.0, 1.0}}) {
    for (double angle : {30.0, 90.0, 200.0}) {
      Surface expected = Background(), painted = Background();
      Surface picture = Picture(34, 24);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(expected.get());
      ASSERT_NE(r, nullptr);
      SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture.get());
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      const SDL_Rect to{20, 14, 34, 24};
      SDL_RenderCopyEx(r, t, nullptr, &to, angle, nullptr, SDL_FLIP_NONE);
      SDL_RenderPresent(r);
      SDL_DestroyTexture(t);
      SDL_DestroyRenderer(r);
      SoftwareCanvas canvas(painted->pixels, painted->pitch, kW, kH);
      canvas.CopyTurned(*picture, {37.0f, 26.0f, 34.0f, 24.0f, angle}, kWhite, Blend::Alpha, 0, c.smooth);
      double worstBlock = 0.0;
      for (int by = 0; by + 4 <= kH; by += 4) {
        for (int bx = 0; bx + 4 <= kW; bx += 4) {
          for (int shift = 0; shift < 24; shift += 8) {
            double sum = 0.0;
            for (int y = by; y < by + 4; ++y) {
              for (int x = bx; x < bx + 4; ++x) {
                sum += int((At(expected.get(), x, y) >> shift) & 0xffu) - int((At(painted.get(), x, y) >> shift) & 0xffu);
              }
            }
            worstBlock = std::max(worstBlock, std::fabs(sum) / 16.0);
          }
        }
      }
      const double mean = Compare(expected.get(), painted.get()).mean;
      EXPECT_LT(worstBlock, c.worstBlock) << angle << " degrees, smooth " << c.smooth;
      EXPECT_LT(mean, c.mean) << angle << " degrees, smooth " << c.smooth;
    }
  }
}

// Stars on a clear sky and a ring: what the runs leave out must be what holds no colour.
Surface Sparse(int w, int h) {
  Surface s = Make(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = static_cast<float>(x) - static_cast<float>(w) * 0.5f;
      const float dy = static_cast<float>(y) - static_cast<float>(h) * 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy);
      const bool ring = std::fabs(d - static_cast<float>(std::min(w, h)) * 0.35f) < 2.0f;
      const bool star = (x * 7 + y * 13) % 41 == 0;
      const Uint32 a = ring ? 220u : star ? 255u : 0u;
      // Clear pixels keep a colour: smooth scaling blends it into the edges.
      At(s.get(), x, y) = (a << 24) | (Uint32(x * 5) << 16) | (Uint32(y * 3) << 8) | 77u;
    }
  }
  return s;
}

TEST(SoftwareCanvas, SkippingClearPixelsChangesNothing) {
  Surface picture = Sparse(47, 39);
  const auto runs = PixelRuns::Of(*picture);
  ASSERT_TRUE(runs);
  const SDL_Rect places[] = {{9, 7, 47, 39}, {-13, -6, 47, 39}, {40, 30, 47, 39}, {5, 3, 61, 50},
                             {20, 10, 23, 19}, {-7, 12, 45, 37}, {3, 2, 70, 53}};
  for (const SDL_Rect& to : places) {
    for (int flip : {0, int{SDL_FLIP_HORIZONTAL}, int{SDL_FLIP_VERTICAL}, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}) {
      for (Blend blend : {Blend::Alpha, Blend::Add}) {
        Surface all = Background(), skipped = Background();
        SoftwareCanvas a(all->pixels, all->pitch, kW, kH), b(skipped->pixels, skipped->pitch, kW, kH);
        const SDL_Color tint{230, 250, 180, 200};
        a.CopyScaled(*picture, to, tint, blend, flip);
        b.CopyScaled(*picture, to, tint, blend, flip, runs.get());
        EXPECT_EQ(Compare(all.get(), skipped.get()).worst, 0)
            << to.x << "," << to.y << " " << to.w << "x" << to.h << " flip " << flip;
      }
    }
  }
}

TEST(SoftwareCanvas, FourAtATimeIsTheSameAsOneAtATime) {
  // Rows of every length up to a dozen, painted at once and pixel by pixel.
  Surface picture = Picture(12, 6);
  for (Blend blend : {Blend::Alpha, Blend::Add, Blend::None}) {
    for (const SDL_Color tint : {kWhite, SDL_Color{140, 255, 60, 190}}) {
      for (int width = 1; width <= 12; ++width) {
        Surface whole = Background(), single = Background();
        SoftwareCanvas a(whole->pixels, whole->pitch, kW, kH), b(single->pixels, single->pitch, kW, kH);
        Surface part = Make(width, 6);
        SDL_Rect from{0, 0, width, 6};
        SDL_BlitSurface(picture.get(), &from, part.get(), nullptr);  // plain copy: no blending on ARGB to ARGB
        a.Copy(*part, 5, 7, tint, blend, 0);
        for (int y = 0; y < 6; ++y) {
          for (int x = 0; x < width; ++x) {
            Surface one = Make(1, 1);
            At(one.get(), 0, 0) = At(part.get(), x, y);
            b.Copy(*one, 5 + x, 7 + y, tint, blend, 0);
          }
        }
        EXPECT_EQ(Compare(whole.get(), single.get()).worst, 0) << "width " << width;
      }
    }
  }
}

// Pictures for draw items, as the cache hands them out.
struct ItemPictures {
  Surface picture = Picture(30, 26), sparse = Sparse(47, 39);
  engine::SvgTextureCache::Entry whole30, sparse47;
  ItemPictures() {
    whole30.source = picture.get();
    whole30.width = 30;
    whole30.height = 26;
    sparse47.source = sparse.get();
    sparse47.width = 47;
    sparse47.height = 39;
    sparse47.runs = PixelRuns::Of(*sparse);
  }
};

engine::DrawItem Item(engine::DrawItem::Shape shape, SDL_FRect box, SDL_Color tint, Blend blend, bool inField = false) {
  engine::DrawItem i;
  i.shape = shape;
  i.box = box;
  i.tint = tint;
  i.blend = blend;
  i.inField = inField;
  return i;
}

// Every kind of item, reaching over the canvas's edges (and a field's), turned, flipped,
// tinted and added.
void AddEveryKind(engine::DrawList& list, const ItemPictures& p, bool inField) {
  using engine::DrawItem;
  list.Add(Item(DrawItem::Shape::Rect, {0.0f, 20.0f, kW, 9.0f}, {250, 200, 90, 160}, Blend::Alpha, inField));
  DrawItem exact = Item(DrawItem::Shape::Picture, {5.4f, -9.2f, 30.3f, 25.8f}, kWhite, Blend::Alpha, inField);
  exact.picture = &p.whole30;
  exact.exact = true;
  list.Add(exact);
  DrawItem scaled = Item(DrawItem::Shape::Picture, {-6.0f, 8.0f, 61.0f, 50.0f}, {255, 220, 200, 230}, Blend::Add, inField);
  scaled.picture = &p.sparse47;
  scaled.flip = SDL_FLIP_VERTICAL;
  list.Add(scaled);
  DrawItem turned = Item(DrawItem::Shape::Picture, {25.0f, 17.0f, 30.0f, 26.0f}, {200, 255, 255, 200}, Blend::Alpha, inField);
  turned.picture = &p.whole30;
  turned.angle = 33.0;
  turned.flip = SDL_FLIP_HORIZONTAL;
  list.Add(turned);
  turned = Item(DrawItem::Shape::Picture, {-3.5f, -7.5f, 47.0f, 39.0f}, kWhite, Blend::Add, inField);
  turned.picture = &p.sparse47;
  turned.angle = -71.0;
  list.Add(turned);
  list.BeginParticles(Item(DrawItem::Shape::Particles, {}, kWhite, Blend::Add, inField));
  for (int i = 0; i < 9; ++i) {
    const float f = static_cast<float>(i);
    list.AddParticle({f * 9.0f - 4.0f, f * 7.0f - 3.0f, 3.0f + f * 2.5f, {255, 200, 100, static_cast<Uint8>(250 - i * 20)}});
  }
}

void AddBefore(engine::DrawList& list) {
  list.Add(Item(engine::DrawItem::Shape::Rect, {-3.0f, -2.0f, kW + 6.0f, kH + 4.0f}, {20, 30, 60, 255}, Blend::None));
}

void AddAfter(engine::DrawList& list) {
  list.Add(Item(engine::DrawItem::Shape::Rect, {10.0f, 40.0f, 30.0f, 30.0f}, {255, 255, 255, 90}, Blend::Alpha));
}

// The list played onto the background `band` rows at a time, as a frame is painted.
Surface PaintedInBands(engine::CanvasPlayer& player, const engine::DrawList& list, int band) {
  Surface banded = Background();
  for (int top = 0; top < kH; top += band) {
    SoftwareCanvas rows(static_cast<Uint8*>(banded->pixels) + top * banded->pitch, banded->pitch, kW,
                        std::min(band, kH - top), top);
    player.PaintInto(list, rows);
  }
  return banded;
}

Surface PaintedWhole(engine::CanvasPlayer& player, const engine::DrawList& list) { return PaintedInBands(player, list, kH); }

// A frame painted a band of rows at a time is the frame painted at once.
TEST(CanvasPlayer, PaintedInBandsIsPaintedWhole) {
  const ItemPictures pictures;
  engine::DrawList list;
  AddBefore(list);
  AddEveryKind(list, pictures, false);
  AddAfter(list);
  engine::SvgTextureCache cache(nullptr);
  engine::FadingDisc disc;
  engine::CanvasPlayer player(nullptr, cache, disc);
  const Surface all = PaintedWhole(player, list);
  EXPECT_NE(Compare(all.get(), Background().get()).worst, 0);
  for (int band : {1, 7, 16, kH}) {
    Surface banded = PaintedInBands(player, list, band);
    EXPECT_EQ(Compare(all.get(), banded.get()).worst, 0) << "bands of " << band;
  }
}

// Play is kept to the list's field, for every kind of item and in bands: inside the field
// the picture is as painted unclipped (a turned copy cut by the field's left edge samples
// its picture at the same points), outside it is what was there before the play.
TEST(CanvasPlayer, PlayIsKeptToTheFieldAsPaintedUnclipped) {
  const ItemPictures pictures;
  const SDL_Rect field{17, 6, 31, 40};
  engine::SvgTextureCache cache(nullptr);
  engine::FadingDisc disc;
  engine::CanvasPlayer player(nullptr, cache, disc);
  // The expected picture, made without a clip: the play painted whole, then cut to the
  // field by hand.
  engine::DrawList first, both;
  AddBefore(first);
  AddBefore(both);
  AddEveryKind(both, pictures, false);
  Surface under = PaintedWhole(player, first);
  const Surface whole = PaintedWhole(player, both);
  int outside = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= field.x && x < field.x + field.w && y >= field.y && y < field.y + field.h;
      if (in) {
        At(under.get(), x, y) = At(whole.get(), x, y);
      } else if (At(under.get(), x, y) != At(whole.get(), x, y)) {
        ++outside;
      }
    }
  }
  ASSERT_GT(outside, 200) << "the play does not reach out of the field: the case shows nothing";
  engine::DrawList last;
  AddAfter(last);
  SoftwareCanvas expected(under->pixels, under->pitch, kW, kH);
  player.PaintInto(last, expected);

  engine::DrawList list;
  list.SetField(field);
  AddBefore(list);
  AddEveryKind(list, pictures, true);
  AddAfter(list);
  for (int band : {1, 7, 16, kH}) {
    Surface banded = PaintedInBands(player, list, band);
    EXPECT_EQ(Compare(under.get(), banded.get()).worst, 0) << "bands of " << band;
  }
  // Without a field (a screen of the field's shape) play is painted whole.
  list.SetField(std::nullopt);
  engine::DrawList plain;
  AddBefore(plain);
  AddEveryKind(plain, pictures, false);
  AddAfter(plain);
  EXPECT_EQ(Compare(PaintedWhole(player, list).get(), PaintedWhole(player, plain).get()).worst, 0);
}

TEST(PixelRuns, FindsTheColouredSpansOfEachRow) {
  // One row each: '#' holds colour, '.' is clear.
  const std::vector<std::string> rows = {"..........", "##........", "...#...#..", "#.........##", ".#........#", "##########",
                                         "#.........#.........#"};
  const std::vector<std::vector<std::pair<int, int>>> spans = {
      {}, {{0, 2}}, {{3, 8}}, {{0, 1}, {10, 12}}, {{1, 11}}, {{0, 10}}, {{0, 1}, {10, 11}, {20, 21}}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const int w = static_cast<int>(rows[i].size());
    Surface s = Make(w, 1);
    for (int x = 0; x < w; ++x) At(s.get(), x, 0) = rows[i][static_cast<size_t>(x)] == '#' ? 0x01ffffffu : 0x00ffffffu;
    const auto runs = PixelRuns::Of(*s);
    ASSERT_TRUE(runs);
    std::vector<std::pair<int, int>> got;
    for (const PixelRuns::Span* r = runs->RowBegin(0); r != runs->RowEnd(0); ++r) got.emplace_back(r->begin, r->end);
    // Gaps of up to kJoinGap (8) clear pixels stay inside a span; longer ones split it.
    EXPECT_EQ(got, spans[i]) << rows[i];
  }
}

}  // namespace
