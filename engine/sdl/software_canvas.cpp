/*
 * Paints rectangles and pictures into rows of 32-bit pixels, kept within a band of the picture and
 * an optional clip rectangle. Each drawing method cuts its area down to the clip bounds, then
 * either writes the pixels outright or has WithPainter choose a Painter for the blend and tint.
 * Unmirrored copies pass source pixels straight to Painter::Span; mirrored, scaled and turned ones
 * gather up to 256 at a time into a stack buffer first. Reset drops the clip, so SetClip has to
 * follow it. Scaled copies share columns_ and spans_ as scratch space, so one canvas cannot run
 * two of them at once.
 */
#include "engine/sdl/software_canvas.h"

#include "engine/sdl/turned_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr float kDegToRadF = 3.14159265358979f / 180.0f;

// x / 255, rounded, for two 8-bit channels held 16 bits apart (each at most 255 * 255).
inline uint32_t Div255Pair(uint32_t x) {
  // Adding 128 to each half makes the result round instead of truncate. A half reaches at most
  // 65025 + 128 = 65153, and the second addition brings at most 254 more, so neither half carries
  // into the other. For 255 * 128 = 32640: 32768 after the first step, 32896 after the second, and
  // the shift gives 128.
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Source pixels onto canvas pixels. `Tinted` multiplies the source by the tint first, as
// the renderer's colour and alpha modulation does. Spans go four pixels at a time where
// the processor has SSE2; the one-pixel form is the same arithmetic.
template <SoftwareCanvas::Blend B, bool Tinted>
struct Painter {
  uint32_t tr = 255, tg = 255, tb = 255, ta = 255;

  inline uint32_t Tint(uint32_t s) const {
    if constexpr (!Tinted) {
      return s;
    } else {
      // Alpha is scaled by the tint's alpha here as well, so a blend that follows uses the already
      // faded alpha as its weight.
      const uint32_t a = Div255(((s >> 24) * ta)), r = Div255(((s >> 16) & 0xffu) * tr);
      const uint32_t g = Div255(((s >> 8) & 0xffu) * tg), b = Div255((s & 0xffu) * tb);
      return (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  static inline uint32_t Div255(uint32_t x) {
    x += 128u;
    return (x + (x >> 8)) >> 8;
  }

  inline void operator()(uint32_t& d, uint32_t s) const {
    if constexpr (B == SoftwareCanvas::Blend::None) {
      d = Tint(s);
    } else {
      if ((s >> 24) == 0u) return;  // most of a sprite's box: nothing to do
      s = Tint(s);
      const uint32_t a = s >> 24;
      if constexpr (B == SoftwareCanvas::Blend::Alpha) {
        // The two weights add up to 255, which keeps every channel's sum within the 255 * 255 that
        // Div255 and Div255Pair can take. The canvas alpha plays no part and is written as opaque.
        const uint32_t ia = 255u - a;
        const uint32_t rb = Div255Pair((s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia);
        const uint32_t g = Div255(((s >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * ia);
        d = 0xff000000u | rb | (g << 8);
      } else {
        // Added, weighted by alpha, each channel stopping at white.
        uint32_t rb = (d & 0x00ff00ffu) + Div255Pair((s & 0x00ff00ffu) * a);
        uint32_t g = ((d >> 8) & 0xffu) + Div255(((s >> 8) & 0xffu) * a);
        // Each half of rb can reach 510, so bit 8 of a half marks a channel that went past white.
        // Subtracting the mark shifted down turns it into 0xff for that channel alone: 200 + 100 =
        // 300 is 0x12c, the mark 0x100 becomes 0xff, and OR plus mask leave 255.
        const uint32_t over = rb & 0x01000100u;
        rb = (rb | (over - (over >> 8))) & 0x00ff00ffu;
        g = g > 255u ? 255u : g;
        d = 0xff000000u | rb | (g << 8);
      }
    }
  }

  // n source pixels onto n canvas pixels.
  inline void Span(uint32_t* d, const uint32_t* s, int n) const {
    int i = 0;
#if defined(__SSE2__)
    // Blend::None has no vector form: with i still 0, its pixels all go through the one-pixel loop
    // at the end.
    if constexpr (B != SoftwareCanvas::Blend::None) {
      const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
      const __m128i c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
      // Lanes run blue, green, red, alpha from the low end, matching the bytes of a pixel once
      // they are widened to 16 bits.
      const __m128i tint = _mm_set_epi16(static_cast<short>(ta), static_cast<short>(tr), static_cast<short>(tg),
                                         static_cast<short>(tb), static_cast<short>(ta), static_cast<short>(tr),
                                         static_cast<short>(tg), static_cast<short>(tb));
      auto div255 = [&](__m128i x) {
        // The same rounding as the one-pixel Div255. Sums go up to 65407, which fits a lane only
        // as an unsigned number, so the shifts have to be the logical ones.
        x = _mm_add_epi16(x, c128);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
      };
      // Alpha of each of two pixels spread over its four lanes.
      auto spread = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff); };
      for (; i + 4 <= n; i += 4) {
        __m128i source4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Four transparent pixels: nothing to do.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source4, alphaMask), zero)) == 0xffff) continue;
        __m128i canvas4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i slo = _mm_unpacklo_epi8(source4, zero), shi = _mm_unpackhi_epi8(source4, zero);
        if constexpr (Tinted) {
          slo = div255(_mm_mullo_epi16(slo, tint));
          shi = div255(_mm_mullo_epi16(shi, tint));
        }
        const __m128i alo = spread(slo), ahi = spread(shi);
        const __m128i dlo = _mm_unpacklo_epi8(canvas4, zero), dhi = _mm_unpackhi_epi8(canvas4, zero);
        __m128i out;
        if constexpr (B == SoftwareCanvas::Blend::Alpha) {
          // A clear pixel that shares its group with visible ones still comes out with its canvas
          // colour: its weight is 0, the canvas gets 255, and dividing by 255 gives back exactly
          // the same channel.
          const __m128i rlo = div255(_mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))));
          const __m128i rhi = div255(_mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))));
          out = _mm_packus_epi16(rlo, rhi);
        } else {
          const __m128i add = _mm_packus_epi16(div255(_mm_mullo_epi16(slo, alo)), div255(_mm_mullo_epi16(shi, ahi)));
          // The saturating byte addition stops each channel at 255, which the one-pixel form does
          // with its overflow marks.
          out = _mm_adds_epu8(canvas4, add);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(out, alphaMask));
      }
    }
#endif
    // Takes the up to three pixels left over from the groups of four, or the whole span where no
    // vector loop ran.
    for (; i < n; ++i) (*this)(d[i], s[i]);
  }
};

// Calls `paint` with the painter for this blend and tint, so each loop is compiled once
// per case with no per-pixel switch.
template <class F>
void WithPainter(SoftwareCanvas::Blend blend, SDL_Color tint, F&& paint) {
  using B = SoftwareCanvas::Blend;
  // An all-white tint multiplies by 255 / 255 and changes nothing, so it gets the painter with no
  // tint step.
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  auto with = [&](auto painter) {
    painter.tr = tint.r;
    painter.tg = tint.g;
    painter.tb = tint.b;
    painter.ta = tint.a;
    paint(painter);
  };
  switch (blend) {
    case B::None: tinted ? with(Painter<B::None, true>{}) : with(Painter<B::None, false>{}); break;
    case B::Alpha: tinted ? with(Painter<B::Alpha, true>{}) : with(Painter<B::Alpha, false>{}); break;
    case B::Add: tinted ? with(Painter<B::Add, true>{}) : with(Painter<B::Add, false>{}); break;
  }
}

// n canvas pixels from the source pixels get(0) ... get(n - 1), a few hundred at a time.
template <class P, class G>
inline void PaintGathered(const P& paint, uint32_t* out, int n, G&& get) {
  constexpr int kChunk = 256;
  uint32_t buffer[kChunk];
  // The index passed to `get` keeps counting across chunks, and the last chunk is cut to what
  // remains: n = 600 goes as 256, 256 and 88.
  for (int at = 0; at < n; at += kChunk) {
    const int m = std::min(kChunk, n - at);
    for (int i = 0; i < m; ++i) buffer[i] = get(at + i);
    paint.Span(out + at, buffer, m);
  }
}

inline const uint32_t* SourceRow(const SDL_Surface& s, int y) {
  // The pitch is in bytes and may be larger than the width times four, so the offset is taken on a
  // byte pointer and only then cast. Widening y first keeps the product out of int range trouble.
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch);
}

}  // namespace

void SoftwareCanvas::Reset(void* pixels, int pitch, int width, int height, int top) {
  pixels_ = static_cast<uint8_t*>(pixels);
  top_ = top;
  pitch_ = pitch;
  // Without pixels the canvas becomes 0 by 0. The clip is then empty, and each drawing method
  // returns before it touches a row.
  width_ = pixels == nullptr ? 0 : std::max(0, width);
  height_ = pixels == nullptr ? 0 : std::max(0, height);
  // Must come after top_, width_ and height_ are set, since the bounds are worked out from them.
  SetClip(nullptr);
}

void SoftwareCanvas::SetClip(const SDL_Rect* clip) {
  // Starts from the whole canvas each time, so a new clip replaces the last one instead of
  // narrowing it. A clip off to one side can leave left beyond right: on a canvas 100 wide, a clip
  // at x = 120 gives left 120 and right 100. The drawing methods take that as nothing to paint.
  clipLeft_ = 0;
  clipRight_ = width_;
  clipTop_ = top_;
  clipBottom_ = top_ + height_;
  if (clip == nullptr) return;
  clipLeft_ = std::max(clipLeft_, clip->x);
  clipRight_ = std::min(clipRight_, clip->x + std::max(clip->w, 0));
  clipTop_ = std::max(clipTop_, clip->y);
  clipBottom_ = std::min(clipBottom_, clip->y + std::max(clip->h, 0));
}

void SoftwareCanvas::Fill(const SDL_Rect& rect, SDL_Color color, Blend blend) {
  const int x0 = std::max(rect.x, clipLeft_), x1 = std::min(rect.x + std::max(rect.w, 0), clipRight_);
  const int y0 = std::max(rect.y, clipTop_), y1 = std::min(rect.y + std::max(rect.h, 0), clipBottom_);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t c = (uint32_t{color.a} << 24) | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
  // An opaque colour under Alpha replaces the canvas completely, so it can be stored without
  // reading what was there. Add is left out because its result depends on the canvas even at full
  // alpha.
  if (blend == Blend::None || (blend == Blend::Alpha && color.a == 255)) {
    for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, c | 0xff000000u);
    return;
  }
  WithPainter(blend, SDL_Color{255, 255, 255, 255}, [&](auto paint) {
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = Row(y);
      for (int x = x0; x < x1; ++x) paint(row[x], c);
    }
  });
}

void SoftwareCanvas::Copy(const SDL_Surface& source, int x, int y, SDL_Color tint, Blend blend, int flip,
                          const PixelRuns* runs) {
  const int x0 = std::max(x, clipLeft_), x1 = std::min(x + source.w, clipRight_);
  const int y0 = std::max(y, clipTop_), y1 = std::min(y + source.h, clipBottom_);
  if (x0 >= x1 || y0 >= y1) return;
  const bool fx = (flip & SDL_FLIP_HORIZONTAL) != 0, fy = (flip & SDL_FLIP_VERTICAL) != 0;
  const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  // With no blend, tint or horizontal mirroring, a row is the same bytes in the same order, source
  // alpha included. A vertical flip only changes which row is read.
  if (blend == Blend::None && white && !fx) {
    for (int row = y0; row < y1; ++row) {
      const int sy = fy ? source.h - 1 - (row - y) : row - y;
      std::memcpy(Row(row) + x0, SourceRow(source, sy) + (x0 - x), static_cast<size_t>(x1 - x0) * 4u);
    }
    return;
  }
  // Runs leave out clear pixels, but Blend::None has to write those too. Runs of another height
  // could not be indexed by this source's rows, so the whole row is painted instead.
  if (blend == Blend::None || (runs != nullptr && runs->height() != source.h)) runs = nullptr;
  WithPainter(blend, tint, [&](auto paint) {
    for (int row = y0; row < y1; ++row) {
      const int sy = fy ? source.h - 1 - (row - y) : row - y;
      const uint32_t* in = SourceRow(source, sy);
      uint32_t* out = Row(row);
      // Canvas columns [a, b) from the source's columns [sa, sb).
      auto span = [&](int sa, int sb) {
        // Mirroring swaps the ends of a span: in a picture 10 wide, source columns [2, 5) land on
        // [5, 8) from x. Cutting to x0 and x1 here lets the runs reach beyond the clip.
        const int a = std::max(x0, fx ? x + source.w - sb : x + sa);
        const int b = std::min(x1, fx ? x + source.w - sa : x + sb);
        if (a >= b) return;
        if (fx) {
          // Source column that falls on canvas column a; the following ones are read leftwards. In
          // the same 10-wide picture, a - x = 5 starts at column 4, then takes 3 and 2.
          const uint32_t* last = in + (source.w - 1 - (a - x));
          PaintGathered(paint, out + a, b - a, [&](int i) { return last[-i]; });
        } else {
          paint.Span(out + a, in + (a - x), b - a);
        }
      };
      if (runs == nullptr) {
        span(0, source.w);
      } else {
        for (const PixelRuns::Span* r = runs->RowBegin(sy); r != runs->RowEnd(sy); ++r) span(r->begin, r->end);
      }
    }
  });
}

namespace {
// The smallest n with n * step >= value (step > 0).
inline int64_t CeilDiv(int64_t value, int64_t step) {
  // Integer division drops the fraction towards zero, which already rounds a negative quotient up:
  // -5 / 2 gives -2. Positive values need step - 1 added first: 5 / 2 becomes 6 / 2 = 3.
  return value >= 0 ? (value + step - 1) / step : -((-value) / step);
}
}  // namespace

namespace {
// Between two pixels, channel by channel: `f` of 256 of the way from p0 to p1.
inline uint32_t Lerp(uint32_t p0, uint32_t p1, uint32_t f) {
  // The weights add up to 256, so a channel's sum is at most 255 * 256 = 65280 and stays inside
  // its 16 bits. That allows two channels to share one multiplication.
  const uint32_t g = 256u - f;
  const uint32_t rb = (((p0 & 0x00ff00ffu) * g + (p1 & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
  // Alpha and green are shifted down before multiplying, so their results end up in the high bytes
  // where they belong and need only a mask, no shift back.
  const uint32_t ag = (((p0 >> 8) & 0x00ff00ffu) * g + ((p1 >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
  return rb | ag;
}
#if defined(__SSE2__)
// Two pixels, each between a left and a right source pixel (`fa`, `fb` of 256 of the way
// right), every channel in 16 bits, A in the low half.
inline __m128i AcrossTwo(uint32_t leftA, uint32_t rightA, uint32_t leftB, uint32_t rightB, uint32_t fa, uint32_t fb) {
  const __m128i zero = _mm_setzero_si128();
  const auto ra = static_cast<short>(fa), rb = static_cast<short>(fb);
  const auto la = static_cast<short>(256 - fa), lb = static_cast<short>(256 - fb);
  const __m128i wa = _mm_set_epi16(ra, ra, ra, ra, la, la, la, la);
  const __m128i wb = _mm_set_epi16(rb, rb, rb, rb, lb, lb, lb, lb);
  const __m128i px = _mm_set_epi32(static_cast<int>(rightB), static_cast<int>(leftB), static_cast<int>(rightA),
                                   static_cast<int>(leftA));
  __m128i ta = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), wa);
  __m128i tb = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), wb);
  // Each register holds the weighted left pixel in its low half and the weighted right one in its
  // high half. Folding the high half onto the low one finishes the blend across.
  ta = _mm_add_epi16(ta, _mm_srli_si128(ta, 8));
  tb = _mm_add_epi16(tb, _mm_srli_si128(tb, 8));
  return _mm_srli_epi16(_mm_unpacklo_epi64(ta, tb), 8);
}
#endif
}  // namespace

void SoftwareCanvas::Bilinear(const uint32_t* in0, const uint32_t* in1, const PixelPair* col, uint32_t g,
                              uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Two pixels at a time, each channel in 16 bits: across first, then down.
  const __m128i down0 = _mm_set1_epi16(static_cast<short>(256u - g)), down1 = _mm_set1_epi16(static_cast<short>(g));
  for (; i + 2 <= n; i += 2) {
    const PixelPair& a = col[i];
    const PixelPair& b = col[i + 1];
    const __m128i top = AcrossTwo(in0[a.first], in0[a.second], in0[b.first], in0[b.second], a.weight, b.weight);
    const __m128i bottom = AcrossTwo(in1[a.first], in1[a.second], in1[b.first], in1[b.second], a.weight, b.weight);
    // Both rows were brought back to 8 bits by AcrossTwo, so the second weighting fits 16 bits
    // again. Dropping the fraction after each direction matches the nested Lerp used for an odd
    // last pixel.
    const __m128i both = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, down0), _mm_mullo_epi16(bottom, down1)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, both));
  }
#endif
  for (; i < n; ++i) {
    const PixelPair& c = col[i];
    out[i] = Lerp(Lerp(in0[c.first], in0[c.second], c.weight), Lerp(in1[c.first], in1[c.second], c.weight), g);
  }
}

SoftwareCanvas::ScaleAxis SoftwareCanvas::ScaleAxis::Of(int pictureSize, int copySize) {
  // The centre of copy pixel 0 lies half a step into the picture, and picture pixels have their
  // own centres at one half, hence the 32768 taken off. From 100 to 50 pixels the step is 2.0 and
  // the start 0.5; from 50 to 100 they are 0.5 and -0.25. `copySize` must not be 0.
  const int64_t step = (int64_t{pictureSize} << 16) / copySize;
  return {step, step / 2 - 32768};
}

inline SoftwareCanvas::PixelPair SoftwareCanvas::ScaleAxis::Around(int i, int n, bool flipped) const {
  // Enlarging puts the outermost centres beyond the picture, so positions are held between the
  // first and last pixel. For 50 to 100, copy pixel 99 falls at 49.25 and is held at 49, giving
  // first = second = 49 with weight 0. Flipping mirrors the two indices afterwards, so the weight
  // still belongs to the second.
  const int64_t pos = std::clamp(int64_t{i} * step + start, int64_t{0}, int64_t{n - 1} << 16);
  int first = static_cast<int>(pos >> 16);
  int second = std::min(first + 1, n - 1);
  if (flipped) {
    first = n - 1 - first;
    second = n - 1 - second;
  }
  return PixelPair{first, second, static_cast<uint32_t>((pos >> 8) & 0xff)};
}

inline int SoftwareCanvas::ScaleAxis::FirstAtOrAfter(int64_t pos) const {
  // Solves i * step + start >= pos for the smallest i, using the position before clamping. For 50
  // to 100 and pos 10.0 that is 10.25 / 0.5 = 20.5, so 21. The result may lie outside the copy,
  // and callers have to cut it.
  return static_cast<int>(CeilDiv(pos - start, step));
}

void SoftwareCanvas::CopyScaled(const SDL_Surface& source, const SDL_Rect& to, SDL_Color tint, Blend blend,
                                int flip, const PixelRuns* runs) {
  if (to.w <= 0 || to.h <= 0 || source.w <= 0 || source.h <= 0) return;
  // At the same size every sample falls exactly on a pixel, so the plain copy gives the same
  // picture without sampling.
  if (to.w == source.w && to.h == source.h) {
    Copy(source, to.x, to.y, tint, blend, flip, runs);
    return;
  }
  const int x0 = std::max(to.x, clipLeft_), x1 = std::min(to.x + to.w, clipRight_);
  const int y0 = std::max(to.y, clipTop_), y1 = std::min(to.y + to.h, clipBottom_);
  if (x0 >= x1 || y0 >= y1) return;
  if (blend == Blend::None || (runs != nullptr && runs->height() != source.h)) runs = nullptr;
  const bool fx = (flip & SDL_FLIP_HORIZONTAL) != 0, fy = (flip & SDL_FLIP_VERTICAL) != 0;
  // Smooth, as the renderer scales with linear filtering: each canvas pixel's centre
  // back in the picture, between the two nearest pixels each way.
  const ScaleAxis across = ScaleAxis::Of(source.w, to.w), down = ScaleAxis::Of(source.h, to.h);
  // Per canvas column: the two picture columns and the weight of the second.
  columns_.resize(static_cast<size_t>(x1 - x0));
  // Entry 0 stands for canvas column x0, not for the copy's left edge, and PaintScaledColumns
  // indexes it that way. The table is filled once and serves every row.
  for (int px = x0; px < x1; ++px) columns_[static_cast<size_t>(px - x0)] = across.Around(px - to.x, source.w, fx);
  WithPainter(blend, tint, [&](auto paint) {
    for (int y = y0; y < y1; ++y) {
      const PixelPair rows = down.Around(y - to.y, source.h, fy);
      const ScaledRow row{SourceRow(source, rows.first), SourceRow(source, rows.second), rows.weight, Row(y), x0, x1};
      if (runs == nullptr) {
        PaintScaledColumns(paint, row, x0, x1);
      } else {
        PaintScaledRuns(paint, row, *runs, rows, source.w, fx, [&](int64_t pos) {
          return to.x + across.FirstAtOrAfter(pos);
        });
      }
    }
  });
}

template <class P>
void SoftwareCanvas::PaintScaledColumns(const P& paint, const ScaledRow& row, int a, int b) const {
  // The cut comes before the table lookup: a column left of row.x0 would index before the start of
  // columns_.
  a = std::max(a, row.x0);
  b = std::min(b, row.x1);
  if (a >= b) return;
  const PixelPair* col = columns_.data() + (a - row.x0);
  constexpr int kChunk = 256;
  uint32_t buffer[kChunk];
  for (int at = 0, n = b - a; at < n; at += kChunk) {
    const int m = std::min(kChunk, n - at);
    Bilinear(row.upper, row.lower, col + at, row.down, buffer, m);
    paint.Span(row.out + a + at, buffer, m);
  }
}

template <class P, class F>
void SoftwareCanvas::PaintScaledRuns(const P& paint, const ScaledRow& row, const PixelRuns& runs, const PixelPair& rows,
                                     int pictureW, bool flipX, F&& firstColumnAt) {
  // Only where either picture row holds colour, a pixel wider each way for the
  // blending between neighbours; spans joined where they meet, so none is painted twice.
  spans_.clear();
  for (int r : {rows.first, rows.second}) {
    for (const PixelRuns::Span* sp = runs.RowBegin(r); sp != runs.RowEnd(r); ++sp) {
      // In unflipped columns.
      const int b = flipX ? pictureW - sp->end : sp->begin, e = flipX ? pictureW - sp->begin : sp->end;
      // A picture column k takes part in samples strictly between k - 1 and k + 1, which is why a
      // run has to grow. A run [10, 12) becomes [9, 13); in a copy from 50 to 100 wide that covers
      // copy columns 19 to 26.
      spans_.emplace_back(b - 1, e + 1);
    }
    // At the picture's edge both rows are the same one, and its runs need collecting only once.
    if (rows.second == rows.first) break;
  }
  // The joining below looks only at the span currently open, so spans must arrive ordered by where
  // they begin.
  std::sort(spans_.begin(), spans_.end());
  auto paintJoined = [&](int open, int close) {
    PaintScaledColumns(paint, row, firstColumnAt(int64_t{open} << 16), firstColumnAt(int64_t{close} << 16));
  };
  // A close below open means no span is held yet. Overlaps are merged because blending the same
  // canvas pixel twice would make it too strong: [9, 13) and [12, 20) are painted once as [9, 20).
  int open = 0, close = -1;
  for (const auto& [b, e] : spans_) {
    if (close >= open && b <= close) {
      close = std::max(close, e);
      continue;
    }
    if (close >= open) paintJoined(open, close);
    open = b;
    close = e;
  }
  if (close >= open) paintJoined(open, close);
}

SDL_Rect SoftwareCanvas::TurnedBox(const Turn& t) {
  const float rad = static_cast<float>(t.angle) * kDegToRadF;
  const float c = std::cos(rad), sn = std::sin(rad);
  // Width and height of the upright box around the turned rectangle, rounded up with one spare
  // pixel. A 40 by 20 picture at angle 0 gets a box of 41 by 21.
  const int bw = static_cast<int>(std::ceil(std::fabs(t.width * c) + std::fabs(t.height * sn))) + 1;
  const int bh = static_cast<int>(std::ceil(std::fabs(t.width * sn) + std::fabs(t.height * c))) + 1;
  const SDL_FPoint c0 = TurnedCentre(t);
  return SDL_Rect{static_cast<int>(std::lround(c0.x - static_cast<float>(bw) * 0.5f)),
                  static_cast<int>(std::lround(c0.y - static_cast<float>(bh) * 0.5f)), bw, bh};
}

SDL_FPoint SoftwareCanvas::TurnedCentre(const Turn& t) {
  // Left edge and size each lose their fraction before the middle is taken. With centerX 10.75 and
  // width 5.5, the left edge is 8 and the whole width 5, so the centre becomes 10.5.
  return {static_cast<float>(static_cast<int>(t.centerX - t.width * 0.5f)) + static_cast<float>(static_cast<int>(t.width)) * 0.5f,
          static_cast<float>(static_cast<int>(t.centerY - t.height * 0.5f)) + static_cast<float>(static_cast<int>(t.height)) * 0.5f};
}

namespace {

// The four pixels around each of a row's points, and the weights across and down.
struct Taps {
  // a and b are the upper left and right pixels, c and d the lower ones. The arrays hold 256
  // points, so CopyTurned's chunk must not grow beyond that.
  uint32_t a[256], b[256], c[256], d[256];
  uint32_t across[256], down[256];
};

void BilinearTaps(const Taps& t, uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i full = _mm_set1_epi16(256);
  for (; i + 2 <= n; i += 2) {
    const __m128i top = AcrossTwo(t.a[i], t.b[i], t.a[i + 1], t.b[i + 1], t.across[i], t.across[i + 1]);
    const __m128i bottom = AcrossTwo(t.c[i], t.d[i], t.c[i + 1], t.d[i + 1], t.across[i], t.across[i + 1]);
    const auto da = static_cast<short>(t.down[i]), db = static_cast<short>(t.down[i + 1]);
    // Along a turned row each point sits at its own height between picture rows, so unlike in
    // Bilinear the two pixels carry separate downward weights.
    const __m128i down = _mm_set_epi16(db, db, db, db, da, da, da, da);
    const __m128i both = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(full, down)), _mm_mullo_epi16(bottom, down)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, both));
  }
#endif
  for (; i < n; ++i) out[i] = Lerp(Lerp(t.a[i], t.b[i], t.across[i]), Lerp(t.c[i], t.d[i], t.across[i]), t.down[i]);
}

// m picture pixels along a row of a turned copy, the nearest to each point; clear
// beyond the picture.
void GatherNearest(const SDL_Surface& source, const TurnedWalk& walk, TurnedWalk::Row& r, uint32_t* out, int m) {
  const auto* base = static_cast<const uint8_t*>(source.pixels);
  // The walk moves on for points outside too, and `r` belongs to the caller, so the next chunk
  // carries on where this one stopped.
  for (int i = 0; i < m; ++i, r.u += r.stepU, r.v += r.stepV) {
    out[i] = walk.Inside(r.u, r.v)
                 ? reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(r.v >> 16) * source.pitch)[r.u >> 16]
                 : 0u;
  }
}

// The four pixels around a point whose top left one is (ix, iy); beyond the picture is
// clear, so its edges fade over a pixel as the renderer's smooth turning has them.
void FourAround(const SDL_Surface& source, int ix, int iy, Taps& t, int i) {
  const auto* base = static_cast<const uint8_t*>(source.pixels);
  const int w = source.w, h = source.h, pitch = source.pitch;
  if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
    const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(iy) * pitch) + ix;
    const auto* r1 = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(r0) + pitch);
    t.a[i] = r0[0];
    t.b[i] = r0[1];
    t.c[i] = r1[0];
    t.d[i] = r1[1];
    return;
  }
  auto tap = [&](int tx, int ty) -> uint32_t {
    // As unsigned, a negative coordinate turns into a huge one, so a single comparison catches
    // both sides: -1 becomes 4294967295.
    if (static_cast<unsigned>(tx) >= static_cast<unsigned>(w) || static_cast<unsigned>(ty) >= static_cast<unsigned>(h)) {
      return 0u;
    }
    return reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(ty) * pitch)[tx];
  };
  t.a[i] = tap(ix, iy);
  t.b[i] = tap(ix + 1, iy);
  t.c[i] = tap(ix, iy + 1);
  t.d[i] = tap(ix + 1, iy + 1);
}

// m picture pixels along a row of a turned copy, each between the four pixels around
// its point.
void GatherSmooth(const SDL_Surface& source, const TurnedWalk& walk, TurnedWalk::Row& r, Taps& taps, uint32_t* out,
                  int m) {
  for (int i = 0; i < m; ++i, r.u += r.stepU, r.v += r.stepV) {
    if (!walk.Inside(r.u, r.v)) {
      // The taps are reused from chunk to chunk, so an outside point has to be cleared or it would
      // blend pixels left from an earlier one.
      taps.a[i] = taps.b[i] = taps.c[i] = taps.d[i] = 0u;
      taps.across[i] = taps.down[i] = 0u;
      continue;
    }
    // The pixel centres around the point, 16.16.
    const int32_t cu = r.u - 32768, cv = r.v - 32768;
    // Taking off half a pixel makes the whole part name the left neighbour. At u = 5.25 this gives
    // 4.75: columns 4 and 5, weight 192 of 256 on the second. At u = 0.25 it gives -0.25: the
    // clear column -1 and column 0, again with 192 on the second.
    FourAround(source, cu >> 16, cv >> 16, taps, i);
    taps.across[i] = static_cast<uint32_t>((cu >> 8) & 0xff);
    taps.down[i] = static_cast<uint32_t>((cv >> 8) & 0xff);
  }
  BilinearTaps(taps, out, m);
}

}  // namespace

void SoftwareCanvas::CopyTurned(const SDL_Surface& source, const Turn& t, SDL_Color tint, Blend blend, int flip,
                                bool smooth) {
  // Written as a negated comparison so that a NaN size is turned away too.
  if (!(t.width > 0.0f) || !(t.height > 0.0f) || source.w <= 0 || source.h <= 0) return;
  const SDL_Rect box = TurnedBox(t);
  // A box more than 8192 pixels wide or high is not drawn at all.
  if (box.w <= 0 || box.h <= 0 || box.w > 8192 || box.h > 8192) return;
  const int y0 = std::max(box.y, clipTop_), y1 = std::min(box.y + box.h, clipBottom_);
  const int cx0 = std::max(box.x, clipLeft_), cx1 = std::min(box.x + box.w, clipRight_);
  // Each row is walked from where it would start on the whole canvas, so a clip leaves
  // the pixels it keeps as they were.
  const int walkFrom = std::max(box.x, 0);
  if (y0 >= y1 || cx0 >= cx1) return;
  const TurnedWalk walk(source, t, box, flip);
  WithPainter(blend, tint, [&](auto paint) {
    constexpr int kChunk = 256;
    uint32_t buffer[kChunk];
    Taps taps;
    for (int row = y0; row < y1; ++row) {
      TurnedWalk::Row r;
      // Columns are passed relative to the box, as the range in r comes back. A false result means
      // the row is skipped.
      if (!walk.At(row - box.y, walkFrom - box.x, cx0 - box.x, cx1 - box.x, &r)) continue;
      uint32_t* out = Row(row) + box.x + r.x0;
      // Chunks must be gathered in order, since both gatherers move r.u and r.v forward as they
      // go.
      for (int at = 0, n = r.x1 - r.x0; at < n; at += kChunk) {
        const int m = std::min(kChunk, n - at);
        if (smooth) {
          GatherSmooth(source, walk, r, taps, buffer, m);
        } else {
          GatherNearest(source, walk, r, buffer, m);
        }
        paint.Span(out + at, buffer, m);
      }
    }
  });
}

}  // namespace engine
