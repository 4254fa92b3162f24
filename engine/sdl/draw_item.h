#pragma once

#include <cstdint>

#include <SDL.h>

#include "engine/sdl/software_canvas.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

namespace engine {

// One thing a frame draws, as the scene renderer worked it out: what picture, where,
// turned how far, tinted and blended how. Every player draws the same items; each
// turns them into its own calls (canvas copies, textured triangles).
struct DrawItem {
  enum class Shape : uint8_t {
    Rect,       // a plain rectangle in `tint`
    Picture,    // `picture` or `label` over `box`, turned by `angle` about its centre
    Particles,  // `count` squares from `first` of the list's particles, `picture` or the fading disc
  };
  using Blend = SoftwareCanvas::Blend;

  Shape shape = Shape::Rect;
  Blend blend = Blend::Alpha;
  int flip = 0;  // SDL_RendererFlip bits
  // Made at this size (give or take the rasteriser's rounding): copied pixel for pixel
  // at the whole pixel its box starts on, rather than scaled.
  bool exact = false;
  // Part of the play: drawn only inside the list's field, when it has one.
  bool inField = false;
  SDL_Color tint{255, 255, 255, 255};
  SDL_FRect box{0.0f, 0.0f, 0.0f, 0.0f};  // pixels of the screen, before the turn
  double angle = 0.0;                      // SDL's degrees (clockwise); 0 is unturned
  const SvgTextureCache::Entry* picture = nullptr;
  const TextCache::Entry* label = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;

  bool turned() const { return angle != 0.0; }
  // The turn about the box's centre, as the canvas takes it.
  SoftwareCanvas::Turn turn() const {
    return {box.x + box.w * 0.5f, box.y + box.h * 0.5f, box.w, box.h, angle};
  }
};

// One particle of a particle item: a square `size` pixels wide centred on (x, y).
struct DrawParticle {
  float x;
  float y;
  float size;
  SDL_Color tint;
};

}  // namespace engine
