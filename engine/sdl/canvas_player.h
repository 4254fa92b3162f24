#pragma once

#include <string>

#include <SDL.h>

#include "engine/sdl/draw_player.h"
#include "engine/sdl/fading_disc.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/svg_texture_cache.h"

namespace engine {

// The software renderer's player: paints the list itself (SoftwareCanvas) a band of
// rows at a time through one small texture, far faster than the renderer's blitters at
// tinted, scaled and turned copies. Needs the caches to keep pixels.
class CanvasPlayer : public DrawPlayer {
 public:
  CanvasPlayer(SDL_Renderer* renderer, SvgTextureCache& pictures, FadingDisc& disc);
  ~CanvasPlayer() override;
  CanvasPlayer(const CanvasPlayer&) = delete;
  CanvasPlayer& operator=(const CanvasPlayer&) = delete;

  bool Play(const DrawList& list, int width, int height, std::string* error) override;
  // Paints what of the list reaches the canvas's rows (a band of the frame, or all of it).
  void PaintInto(const DrawList& list, SoftwareCanvas& canvas);

 private:
  bool MakeBand(int width, int rows, std::string* error);
  void PaintPicture(SoftwareCanvas& canvas, const DrawItem& item);
  void PaintParticles(SoftwareCanvas& canvas, const DrawList& list, const DrawItem& item);

  // The frame is painted this many rows at a time, through one texture that size.
  static constexpr int kBandRows = 64;
  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  FadingDisc* disc_;
  SoftwareCanvas canvas_;
  SDL_Texture* band_ = nullptr;
  int bandW_ = 0;
  int bandH_ = 0;
};

}  // namespace engine
