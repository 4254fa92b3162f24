#pragma once

#include <SDL.h>

namespace engine {

// A white disc that fades out towards its rim, for particles without a picture: its
// pixels for the canvas, its texture for the renderer, each made when first asked for.
class FadingDisc {
 public:
  FadingDisc() = default;
  ~FadingDisc();
  FadingDisc(const FadingDisc&) = delete;
  FadingDisc& operator=(const FadingDisc&) = delete;

  const SDL_Surface* Pixels();
  SDL_Texture* Texture(SDL_Renderer* renderer);

 private:
  SDL_Surface* pixels_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace engine
