#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/sdl/batch_queue.h"
#include "engine/sdl/draw_player.h"
#include "engine/sdl/fading_disc.h"
#include "engine/sdl/picture_cover.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

namespace engine {

// Every renderer but the software one: each item is a textured quad the renderer draws
// (SDL_RenderGeometry), turned, flipped and scaled by where its corners go, tinted by
// their colour, added by blend mode and smoothed by the textures' linear filtering. No
// picture is turned or tinted on the processor and nothing is uploaded per draw. Items
// with the same texture and blending (the aliens of a wave, the particles of a system) go
// to the renderer as one call, in a row or across items that do not touch them
// (BatchQueue). A picture with clear parts is drawn as the blocks of it that hold colour
// when that costs less than its whole box (PictureCover), and quads wholly off the
// screen are not sent. A picture held
// in tiles (PictureTile) is drawn as one quad a tile, each part where the whole would go.
// A texture drawn only pixel for pixel in a frame is sampled by nearest texel.
class GeometryPlayer : public DrawPlayer {
 public:
  GeometryPlayer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts, FadingDisc& disc);

  bool Play(const DrawList& list, int width, int height, std::string* error) override;

 private:
  // Samples each texture the frame draws by nearest texel when every draw of it is pixel
  // for pixel, smoothly otherwise.
  void ChooseFiltering(const DrawList& list);
  // Whether the item lies wholly off the screen (turned, anywhere in the circle it turns in).
  bool Outside(const DrawItem& item) const;
  bool OutsideScreen(const SDL_FRect& box) const;
  void FillRect(const DrawItem& item);
  void DrawPicture(const DrawItem& item);
  void DrawParticles(const DrawList& list, const DrawItem& item);
  SDL_Texture* TextureOf(const DrawItem& item);
  struct Uv {
    float u0, v0, u1, v1;
  };
  // Where the item's picture lies in its texture (all of it but on a shared page).
  static Uv UvOf(const DrawItem& item);
  // Appends an upright quad over `to` showing `uv` of the texture, flipped by `flip`.
  void AddQuad(const SDL_FRect& to, SDL_Color color, int flip, Uv uv = {0.0f, 0.0f, 1.0f, 1.0f});
  // Appends `item`'s picture over `to` as the blocks of it that hold colour.
  void AddBlocks(const DrawItem& item, const std::vector<SDL_Rect>& blocks, const SDL_FRect& to);
  // Appends the part `r` (the picture's pixels) of `item`'s picture drawn over `to`, from
  // a texture holding the picture's pixels `held`.
  void AddPart(const DrawItem& item, const SDL_FRect& to, const SDL_Rect& r, const SDL_Rect& held, SDL_Color color);
  // Draws a picture held in tiles; `to` as the whole picture would be drawn (about the
  // origin when it is turned).
  void DrawTiles(const DrawItem& item, const SDL_FRect& to);
  // Turns the vertices from `from` on about the item's centre, as the canvas turns it.
  void Turn(const DrawItem& item, size_t from);
  // The blocks to draw a picture with clear parts as, drawn over `to`; nullptr: whole.
  const std::vector<SDL_Rect>* BlocksOf(const SvgTextureCache::Entry& e, const SDL_FRect& to);
  // Appends `item`'s box turned about its centre.
  void AddTurnedQuad(const DrawItem& item);
  // Makes `texture` drawn with `mode` the batch quads are added to, queueing the one
  // before if it differs.
  void Use(SDL_Texture* texture, SDL_BlendMode mode);
  void Flush();

  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  TextCache* texts_;
  FadingDisc* disc_;
  SDL_Rect screen_{0, 0, 0, 0};  // what a frame draws on; empty: everything is drawn
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchMode_ = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices_;  // the batch's; reused from frame to frame
  std::vector<int> indices_;
  const SDL_Rect* clip_ = nullptr;  // the items' now
  BatchQueue queue_;
  struct Blocks {
    std::weak_ptr<const PixelRuns> runs;  // what they were made of, gone when its picture is
    std::optional<PictureCover> cover;
  };
  std::map<const PixelRuns*, Blocks> blocks_;
  std::vector<std::pair<SDL_Texture*, bool>> frameTextures_;  // this frame's; true: drawn only pixel for pixel
};

}  // namespace engine
