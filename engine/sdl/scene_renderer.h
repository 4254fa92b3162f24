#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/sdl/draw_list.h"
#include "engine/sdl/draw_player.h"
#include "engine/sdl/fading_disc.h"
#include "engine/sdl/svg_texture_cache.h"

namespace engine {

class GameObject;
struct Sprite;
class Scene;
class TextCache;

// Draws one scene through an SDL_Renderer: sprites, labels and particles, ordered by
// their `order`, then farther (larger z) first, then scene order. Each frame is written
// down as a draw list, which a player then draws: the canvas on the software renderer,
// textured triangles on every other. Play (objects under one marked inField) is drawn
// only inside the play field: a window wider or taller than the field shows scenery
// around it, where nothing is in play.
class SceneRenderer {
 public:
  // One thing drawn, in drawing order, for tests that check what covers what.
  struct DrawnItem {
    enum class Kind { Sprite, Particles, Text };
    Kind kind;
    const GameObject* object;
    SDL_FRect box;  // on screen, axis-aligned around what was drawn (and left by the field's clip)
    float alpha;    // the tint's (the most opaque particle's for a particle system)
    std::string image;  // a sprite's picture; "" for a plain rectangle
  };

  SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current viewport, which is view.screen() pixels large, over the
  // camera's background colour (left out where an opaque picture fills the whole view),
  // with the camera's shade over the scenery outside the field.
  void Draw(const Scene& scene, const View& view, const Camera& camera = Camera{});
  // Off the frame: has the pictures of a scene not open yet made ahead, so its first
  // frames find them held (hidden sprites' too, where the budget has room).
  void PrepareScene(const Scene& scene, const View& view);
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
    bool inField;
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
  // Whether the sprite is an opaque picture over the whole view (its picture not looked at).
  bool FillsView(const GameObject& o, const View& view) const;
  bool CoversView(const GameObject& o, const View& view);
  // Whether a sprite placed at `p` shows at all: seen, on the screen, a pixel or more.
  static bool Shows(const GameObject& o, const View& view, const Placement& p);
  // The largest its clips show a sprite, in pixels.
  static Vec2 ReachOf(const GameObject& o, float ppu);
  void KeepDrawn(const GameObject& o, const Placement& p);
  void DrawSprite(const GameObject& o, const View& view);
  void AddPicture(const GameObject& o, const Placement& p, SDL_Color tint, float ppu);
  void AddRect(const SDL_FRect& box, SDL_Color c, bool additive, bool replace = false);
  // Lists `item` as part of the play or not, as the object being drawn is.
  void Add(DrawItem item);
  void DrawOne(const Item& item, const View& view);
  // Lays `shade` over the screen outside the field; true.
  bool ShadeOutside(Color shade, int w, int h);
  // The last drawn item as the field's clip leaves it (or not at all).
  void KeepLastInField();
  void DrawText(const GameObject& o, const View& view);
  // The label a text is drawn from now (made if need be); nullptr for none.
  const TextCache::Entry* LabelOf(const GameObject& o, const View& view, float* linePx);
  // Sets the first label not held yet of the texts before `from`, which the view's cover
  // hides now: one a frame, so the frame that lifts the cover sets no type.
  void SetCoveredLabel(size_t from, const View& view);
  // Off the frame: asks for the pictures of the sprites before `from`, which the view's
  // cover hides now, and keeps those held as if drawn, so the frame that lifts the cover
  // neither waits for one nor finds it let go.
  void KeepCovered(size_t from, const View& view);
  // Off the frame: asks for the picture of sprite `o` where it shows and none is held;
  // `keep`: one held is looked up as the drawing looks it up, so it counts as drawn.
  void AskForPicture(const GameObject& o, const View& view, bool keep);
  void DrawParticles(const GameObject& o, const View& view);
  // Hands the pictures cache the pictures of hidden sprites, to be made ahead of their
  // first showing: off the frame all of them, with a work budget those a clip scales up.
  void PrepareHidden(const Scene& scene, const View& view);
  // Makes ahead the pictures in hidden_, the largest first.
  void MakeAheadListed(bool offFrame);
  // Off the frame: asks at once for every picture this frame shows and holds at no size,
  // so they are made side by side.
  void AskUnheld(const View& view);

  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  TextCache* texts_;
  FadingDisc disc_;
  bool paint_ = false;
  DrawList list_;
  std::unique_ptr<DrawPlayer> player_;
  std::string error_;
  std::vector<Item> items_;
  int itemsDrawn_ = 0;
  int skipped_ = 0;
  bool coveredView_ = false;
  bool inField_ = false;  // the object being drawn is part of the play
  bool keepDrawn_ = false;
  int framesToPrepare_ = 0;
  const Scene* lastScene_ = nullptr;  // the scene drawn last frame
  struct Hidden {
    const std::string* image;
    float w, h, reachW, reachH;
    float area;  // pixels of the largest it is shown
    bool swept;  // its clip scales it up
  };
  // What making `o`'s picture ahead needs, placed at `p`.
  static Hidden AheadOf(const GameObject& o, const Placement& p, float ppu);
  std::vector<Hidden> hidden_;  // PrepareHidden's, kept for its storage
  std::vector<DrawnItem> drawn_;
};

}  // namespace engine
