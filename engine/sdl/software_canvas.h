#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"

namespace engine {

// Paints pictures straight into 32-bit pixels (xRGB: blue in the low byte), the way
// SDL's software renderer would, but in one pass per picture: the renderer makes a
// temporary surface for each scaled or turned copy and blends tinted pictures through
// its slowest blitters. Sources are ARGB8888 with straight alpha; scaled copies are
// sampled between the four nearest pixels (as the renderer's linear filtering), turned
// ones too when asked; everything is clipped to the canvas (and to a clip, when set).
class SoftwareCanvas {
 public:
  enum class Blend { None, Alpha, Add };

  // A picture turned about the centre of its box: `width` x `height` pixels of the
  // screen, `angle` in SDL's degrees (clockwise), centred on (`centerX`, `centerY`).
  struct Turn {
    float centerX = 0.0f;
    float centerY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    double angle = 0.0;
  };

  SoftwareCanvas() = default;
  SoftwareCanvas(void* pixels, int pitch, int width, int height, int top = 0) {
    Reset(pixels, pitch, width, height, top);
  }
  // `pixels` are rows `top` to `top + height` of the picture being painted: a band of
  // it, painted one after another; everything else is clipped away.
  void Reset(void* pixels, int pitch, int width, int height, int top = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  int top() const { return top_; }
  // Paints only inside `clip` (in the picture's pixels, like everything else) until told
  // otherwise; nullptr paints the whole canvas again, as after Reset.
  void SetClip(const SDL_Rect* clip);

  // `rect` is clipped to the canvas.
  void Fill(const SDL_Rect& rect, SDL_Color color, Blend blend);
  // The whole source at (x, y), pixel for pixel. With `runs` (the source's), blending
  // looks only at the pixels that hold colour.
  void Copy(const SDL_Surface& source, int x, int y, SDL_Color tint, Blend blend, int flip,
            const PixelRuns* runs = nullptr);
  // The whole source stretched over `to`, smoothly (between the nearest pixels).
  void CopyScaled(const SDL_Surface& source, const SDL_Rect& to, SDL_Color tint, Blend blend, int flip,
                  const PixelRuns* runs = nullptr);
  // The whole source turned; a turn of 0 draws it unturned at any size. Placed on the
  // whole pixels SDL's own turned copies land on.
  // `smooth` samples between the four nearest pixels, as the renderer turns with linear
  // filtering; otherwise the nearest pixel.
  void CopyTurned(const SDL_Surface& source, const Turn& turn, SDL_Color tint, Blend blend, int flip,
                  bool smooth = false);
  // The box CopyTurned covers for `turn`, including its transparent corners.
  static SDL_Rect TurnedBox(const Turn& turn);
  // Where a turned copy is centred: on the middle of the whole pixels the same copy
  // unturned would cover, so a picture does not shift as it starts to turn.
  static SDL_FPoint TurnedCentre(const Turn& turn);

 private:
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(pixels_ + static_cast<ptrdiff_t>(y - top_) * pitch_);
  }

  // Two neighbouring picture pixels (columns or rows) and how far a point lies from the first.
  struct PixelPair {
    int first;
    int second;
    uint32_t weight;  // of the second, out of 256
  };
  // One axis of a scaled copy: picture pixels per copy pixel, and where the centre of the
  // copy's first pixel falls in the picture, both 16.16.
  struct ScaleAxis {
    int64_t step;
    int64_t start;
    static ScaleAxis Of(int pictureSize, int copySize);
    // The two picture pixels (of `n`) around copy pixel `i`: clamped at the picture's
    // edges, mirrored when flipped.
    PixelPair Around(int i, int n, bool flipped) const;
    // The first copy pixel whose unflipped picture position is at least `pos`.
    int FirstAtOrAfter(int64_t pos) const;
  };
  // A canvas row of a scaled copy: between picture rows `upper` and `lower` (`down` of
  // 256 of the way), painted into `out` within columns [x0, x1).
  struct ScaledRow {
    const uint32_t* upper;
    const uint32_t* lower;
    uint32_t down;
    uint32_t* out;
    int x0;
    int x1;
  };
  // n pixels between rows in0 and in1 (`g` of 256 of the way down), at columns `col`.
  static void Bilinear(const uint32_t* in0, const uint32_t* in1, const PixelPair* col, uint32_t g, uint32_t* out,
                       int n);
  // Canvas columns [a, b) of a scaled row, from the column pairs worked out for the copy.
  template <class P>
  void PaintScaledColumns(const P& paint, const ScaledRow& row, int a, int b) const;
  // Only the columns near the picture's coloured runs on the row's two picture rows.
  template <class P, class F>
  void PaintScaledRuns(const P& paint, const ScaledRow& row, const PixelRuns& runs, const PixelPair& rows, int pictureW,
                       bool flipX, F&& firstColumnAt);
  std::vector<PixelPair> columns_;           // reused from copy to copy
  std::vector<std::pair<int, int>> spans_;   // reused from row to row
  uint8_t* pixels_ = nullptr;
  int pitch_ = 0;
  int width_ = 0;
  int height_ = 0;
  int top_ = 0;
  // What may be painted: [clipLeft_, clipRight_) x [clipTop_, clipBottom_).
  int clipLeft_ = 0;
  int clipRight_ = 0;
  int clipTop_ = 0;
  int clipBottom_ = 0;
};

}  // namespace engine
