#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/sdl/draw_list.h"
#include "engine/sdl/draw_player.h"
#include "engine/sdl/soft_dot.h"
#include "engine/sdl/svg_texture_cache.h"

namespace engine {

class GameObject;
struct Sprite;
class Scene;
class TextCache;

// Draws one scene through an SDL_Renderer: sprites, labels and particles, ordered by
// their `order`, then farther (larger z) first, then scene order. Each frame is written
// down as a draw list, which a player then draws: the canvas on the software renderer,
// textured triangles on every other.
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
  // Paints each frame itself (SoftwareCanvas) instead of through the renderer: for the
  // software renderer. Also makes both caches keep pixels.
  void PaintPixels(bool on);
  bool paintsPixels() const { return paint_; }
  // The last frame's list, as the player drew it.
  const DrawList& drawList() const { return list_; }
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
  };
  struct Placement {
    float worldW, worldH;  // signed: a negative scale flips
    float w, h;            // pixels
    Vec2 center;           // world
    Vec2 screen;           // pixels
    double angle;          // SDL's degrees; 0 when it is not turned
  };
  void Collect(const Scene& scene);
  size_t FirstSeen(const View& view);
  Placement Place(const GameObject& o, const View& view) const;
  bool CoversView(const GameObject& o, const View& view);
  void KeepDrawn(const GameObject& o, const Placement& p);
  void DrawSprite(const GameObject& o, const View& view);
  void AddPicture(const GameObject& o, const Placement& p, SDL_Color tint, float ppu);
  // The largest a sprite's clips show it, in pixels; zero when no clip scales it.
  static Vec2 ClipReachOf(const GameObject& o, float ppu);
  // The sprite's picture; one size for a whole clip when a clip scales it.
  const SvgTextureCache::Entry* ClipPicture(const GameObject& o, const Placement& p, float ppu);
  // Makes ready, one a frame and only where the budget has room, the pictures of the
  // scene's hidden sprites that a clip sweeps (a shockwave, a ring): their first frame
  // then pays nothing.
  void PrepareHidden(const Scene& scene, const View& view);
  void AddRect(const SDL_FRect& box, SDL_Color c, bool additive, bool replace = false);
  void DrawText(const GameObject& o, const View& view);
  void DrawParticles(const GameObject& o, const View& view);

  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  TextCache* texts_;
  SoftDot dot_;
  bool paint_ = false;
  DrawList list_;
  std::unique_ptr<DrawPlayer> player_;
  std::string error_;
  std::vector<Item> items_;
  int itemsDrawn_ = 0;
  int skipped_ = 0;
  bool coveredView_ = false;
  bool keepDrawn_ = false;
  std::vector<DrawnItem> drawn_;
};

}  // namespace engine
