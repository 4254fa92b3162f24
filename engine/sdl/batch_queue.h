#pragma once

#include <cstddef>
#include <vector>

#include <SDL.h>

namespace engine {

// The textured calls of a frame, held until the frame is sent so that a batch can join an
// earlier one of the same texture, blending and clip. It joins only when none of its quads
// touches a quad of the batches drawn between the two: moving it before them then changes
// no pixel, and a GPU driver pays for each call and each change of texture or blending.
// The stars of two layers, or the aliens either side of a flash, go as one call.
class BatchQueue {
 public:
  struct Batch {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FRect> quads;  // each four vertices' bounds
    SDL_FRect bounds{0.0f, 0.0f, 0.0f, 0.0f};
  };

  // Takes quads (four vertices each, `indices` into them) drawn after everything added so
  // far, clipped to `clip` when it is not null.
  void Add(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Rect* clip, const std::vector<SDL_Vertex>& vertices,
           const std::vector<int>& indices);
  // The batches in the order they are drawn.
  const Batch* begin() const { return batches_.data(); }
  const Batch* end() const { return batches_.data() + used_; }
  size_t size() const { return used_; }
  // Draws every batch through `renderer` in order and empties the queue; the clip is
  // left unset.
  void Send(SDL_Renderer* renderer);
  void Clear() { used_ = 0; }

 private:
  // How far back a batch looks for one to join, and how many pairs of quads it compares
  // with any one batch between: beyond either it is sent as it comes.
  static constexpr size_t kLookBack = 8;
  static constexpr size_t kMostPairs = 8192;

  static bool SameClip(const Batch& b, const SDL_Rect* clip);
  // Whether any quad of `quads` (within `bounds`) touches any quad of `b`.
  static bool Touches(const std::vector<SDL_FRect>& quads, const SDL_FRect& bounds, const Batch& b);
  static void Append(Batch& to, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                     const std::vector<SDL_FRect>& quads, const SDL_FRect& bounds);

  std::vector<Batch> batches_;  // reused from frame to frame; the first `used_` are this frame's
  size_t used_ = 0;
  std::vector<SDL_FRect> quads_;  // the incoming batch's
};

}  // namespace engine
