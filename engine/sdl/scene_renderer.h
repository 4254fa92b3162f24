#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/camera.h"

namespace engine {

class GameObject;
class Scene;
class SvgTextureCache;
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

  // Draws into the current viewport, which is view.screen() pixels large.
  void Draw(const Scene& scene, const View& view);
  // The first picture that would not load, or "".
  const std::string& error() const { return error_; }
  int itemsDrawn() const { return itemsDrawn_; }
  // Off unless asked for: it costs a list per frame.
  void KeepDrawnItems(bool keep) { keepDrawn_ = keep; }
  const std::vector<DrawnItem>& drawnItems() const { return drawn_; }

 private:
  void DrawSprite(const GameObject& o, const View& view);
  void DrawText(const GameObject& o, const View& view);
  void DrawParticles(const GameObject& o, const View& view);
  SDL_Texture* SoftDot();

  SDL_Renderer* renderer_;
  SvgTextureCache* pictures_;
  TextCache* texts_;
  SDL_Texture* softDot_ = nullptr;
  std::string error_;
  int itemsDrawn_ = 0;
  bool keepDrawn_ = false;
  std::vector<DrawnItem> drawn_;
};

}  // namespace engine
