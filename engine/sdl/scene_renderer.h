#pragma once

#include <string>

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
  SceneRenderer(SDL_Renderer* renderer, SvgTextureCache& pictures, TextCache& texts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current viewport, which is view.screen() pixels large.
  void Draw(const Scene& scene, const View& view);
  // The first picture that would not load, or "".
  const std::string& error() const { return error_; }
  int itemsDrawn() const { return itemsDrawn_; }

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
};

}  // namespace engine
