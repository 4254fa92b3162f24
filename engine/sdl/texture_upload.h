#pragma once

#include <cstddef>
#include <memory>

#include <SDL.h>

namespace engine {

// A large picture's pixels sent to its texture a band of rows at a time, so that no one
// frame pays for all of them: a GPU renderer copies every byte it is given before the
// frame goes on.
class TextureUpload {
 public:
  // Takes `pixels` (freed once sent); nullptr when the texture cannot be made.
  static std::unique_ptr<TextureUpload> Start(SDL_Renderer* renderer, SDL_Surface* pixels);
  ~TextureUpload();
  TextureUpload(const TextureUpload&) = delete;
  TextureUpload& operator=(const TextureUpload&) = delete;

  // Sends rows until about `bytes` have gone (at least one row); true once all have.
  bool Step(size_t bytes);
  bool Finish() { return Step(SIZE_MAX); }
  bool done() const { return pixels_ == nullptr && !failed_; }
  bool failed() const { return failed_; }
  // The texture once every row is in (alpha blended), handed over; nullptr before.
  SDL_Texture* TakeTexture();

 private:
  TextureUpload() = default;

  SDL_Surface* pixels_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int next_ = 0;
  bool failed_ = false;
};

}  // namespace engine
