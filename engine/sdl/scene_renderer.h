#pragma once

#include <optional>
#include <string>

#include <SDL.h>

#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/sdl/paint_list.h"
#include "engine/sdl/software_canvas.h"
#include "engine/sdl/svg_texture_cache.h"

namespace engine {

class GameObject;
class Scene;
class TextCache;

// Draws one scene through an SDL_Renderer: sprites, labels and particles, ordered by
// their `order`, then farther (larger z) first, then scene order.
class SceneRenderer {
 public:
  // One thing drawn, in drawing order, for tests that check what covers what.
  struct DrawnItem {
    enum class Kind { Sprite, Particles, Text };
    Kind kind;
    const GameObject* object;
    SDL_FRect box;  // on screen, axis-aligned around what was drawn
    float alpha;    // the tint's (the most opaque particle's for a particle system)
    std::string image;  // a sprite's picture; "" for a plain rectangle
  };

  SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current viewport, which is view.screen() pixels large, over the
  // background colour (left out where an opaque picture fills the whole view).
  void Draw(const Scene& scene, const View& view, Color background = {0.0f, 0.0f, 0.0f, 1.0f});
  // Whether the last frame's pictures covered the whole view with no gap.
  bool coveredView() const { return coveredView_; }
  // Items of the last frame left out under an opaque picture filling the view.
  int itemsSkipped() const { return skipped_; }
  // Paints each frame into one texture itself (SoftwareCanvas) instead of through the
  // renderer's blitters: for the software renderer. Also makes both caches keep pixels.
  void PaintPixels(bool on);
  bool paintsPixels() const { return paint_; }
  // Off unless asked for: it costs a list per frame.
  void KeepDrawnItems(bool keep) { keepDrawn_ = keep; }
  const std::vector<DrawnItem>& drawnItems() const { return drawn_; }
  // The first picture that would not load, or "".
  const std::string& error() const { return error_; }
  int itemsDrawn() const { return itemsDrawn_; }

 private:
  using Kind = DrawnItem::Kind;
  struct Item {
    int order;
    float z;
    size_t sceneIndex;
    Kind kind;
    const GameObject* object;
    bool inField;
  };
  struct Placement {
    float worldW, worldH;  // signed: a negative scale flips
    float w, h;            // pixels
    Vec2 center;           // world
    Vec2 screen;           // pixels
    double angle;          // SDL's degrees
    bool turned;
  };
  Placement Place(const GameObject& o, const View& view) const;
  bool CoversView(const GameObject& o, const View& view);
  void DrawSprite(const GameObject& o, const View& view);
  void DrawTurnedCopy(const SDL_Surface& src, SDL_Color tint, bool additive, const Placement& p, int flip);
  void FillRect(const SDL_FRect& r, SDL_Color c, bool additive, bool replace = false);
  // The scene's sprites, particles and labels in drawing order.
  void ListItems(const Scene& scene);
  void ClipToField(bool on);
  // The last drawn item as the clip left it (or not at all).
  void KeepLastInField();
  bool BeginCanvas(const View& view);
  void EndCanvas(const View& view);
  SDL_Surface* SoftDotPixels();
  void DrawTurned(const SvgTextureCache::Entry& e, Color tint, const SDL_FRect& dst, double angle, int flip);
  void DrawText(const GameObject& o, const View& view);
  void DrawParticles(const GameObject& o, const View& view);
  SDL_Texture* SoftDot();

  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  TextCache* texts_;
  SDL_Texture* softDot_ = nullptr;
  SDL_Surface* softDotPixels_ = nullptr;
  bool paint_ = false;
  SoftwareCanvas canvas_;
  PaintList paintList_;
  // The frame is painted this many rows at a time, through one texture that size.
  static constexpr int kBandRows = 64;
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0;
  int frameH_ = 0;
  SDL_Texture* scratch_ = nullptr;  // turned copies are made here, one at a time
  int scratchW_ = 0;
  int scratchH_ = 0;
  std::string error_;
  std::vector<Item> items_;
  int itemsDrawn_ = 0;
  int skipped_ = 0;
  bool coveredView_ = false;
  // The play field on the screen, where the play layer is drawn; unset when it is the
  // whole screen.
  std::optional<SDL_Rect> field_;
  bool clipped_ = false;
  bool keepDrawn_ = false;
  std::vector<DrawnItem> drawn_;
};

}  // namespace engine
