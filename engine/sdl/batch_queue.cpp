/*
 * Gathers textured triangles into batches and sends each batch as one SDL_RenderGeometry call. Add
 * measures the incoming quads, then looks back from the newest batch for one with the same
 * texture, blend mode and clip, giving up at a batch of another kind that the quads touch. When
 * none is found it opens a new batch at the end. Send draws the batches in stored order and resets
 * the count, while the batch objects keep their vectors for the next frame.
 */
#include "engine/sdl/batch_queue.h"

#include <algorithm>

namespace engine {

namespace {

// Needs n of at least 1, since the first vertex seeds all four edges.
SDL_FRect BoundsOf(const SDL_Vertex* v, size_t n) {
  float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
  for (size_t i = 1; i < n; ++i) {
    x0 = std::min(x0, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    x1 = std::max(x1, v[i].position.x);
    y1 = std::max(y1, v[i].position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_FRect Union(const SDL_FRect& a, const SDL_FRect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Half a pixel of slack: what two quads each cover can only meet where they come that near.
bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
  constexpr float kSlack = 0.5f;
  return a.x < b.x + b.w + kSlack && b.x < a.x + a.w + kSlack && a.y < b.y + b.h + kSlack &&
         b.y < a.y + a.h + kSlack;
}

}  // namespace

bool BatchQueue::SameClip(const Batch& b, const SDL_Rect* clip) {
  if (clip == nullptr) return !b.clipped;
  return b.clipped && SDL_RectEquals(&b.clip, clip) == SDL_TRUE;
}

bool BatchQueue::Touches(const std::vector<SDL_FRect>& quads, const SDL_FRect& bounds, const Batch& b) {
  if (!Overlap(bounds, b.bounds)) return false;
  // The pair test costs the product of both counts. Above the cap the answer is a cautious yes,
  // which can cost a join but never the drawing order: 100 quads against 100 make 10,000 pairs,
  // over 8,192.
  if (quads.size() * b.quads.size() > kMostPairs) return true;
  for (const SDL_FRect& q : quads) {
    if (!Overlap(q, b.bounds)) continue;
    for (const SDL_FRect& p : b.quads) {
      if (Overlap(q, p)) return true;
    }
  }
  return false;
}

void BatchQueue::Append(Batch& to, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                        const std::vector<SDL_FRect>& quads, const SDL_FRect& bounds) {
  // Indices count from zero within their own call, so they are shifted by the vertices already
  // held: with 8 in place, 0, 1, 2 become 8, 9, 10. This must be read before the insert below.
  const int base = static_cast<int>(to.vertices.size());
  // A reused batch still has its old bounds, so the first append replaces them instead of widening
  // them.
  to.bounds = to.vertices.empty() ? bounds : Union(to.bounds, bounds);
  to.vertices.insert(to.vertices.end(), vertices.begin(), vertices.end());
  for (int i : indices) to.indices.push_back(base + i);
  to.quads.insert(to.quads.end(), quads.begin(), quads.end());
}

void BatchQueue::Add(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Rect* clip,
                     const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  quads_.clear();
  if (vertices.size() % 4u == 0u) {
    for (size_t i = 0; i < vertices.size(); i += 4) quads_.push_back(BoundsOf(&vertices[i], 4));
  } else {
    // A count that is not a multiple of four cannot be split into quads; one box round everything
    // is coarser but still covers it.
    quads_.push_back(BoundsOf(vertices.data(), vertices.size()));
  }
  SDL_FRect bounds = quads_[0];
  for (const SDL_FRect& q : quads_) bounds = Union(bounds, q);
  // The nearest earlier batch of the same kind, if nothing drawn since lies under these quads.
  for (size_t back = 1; back <= std::min(kLookBack, used_); ++back) {
    Batch& b = batches_[used_ - back];
    // Tested before Touches because overlap with the batch being joined does no harm: appended
    // triangles are drawn after those already in it.
    if (b.texture == texture && b.mode == mode && SameClip(b, clip)) {
      Append(b, vertices, indices, quads_, bounds);
      return;
    }
    // Joining anything earlier would draw these quads beneath a batch they should cover.
    if (Touches(quads_, bounds, b)) break;
  }
  // Slots from used_ onwards are left from earlier frames and are refilled before the vector
  // grows.
  if (used_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[used_++];
  b.texture = texture;
  b.mode = mode;
  b.clipped = clip != nullptr;
  b.clip = clip != nullptr ? *clip : SDL_Rect{0, 0, 0, 0};
  b.vertices.clear();
  b.indices.clear();
  b.quads.clear();
  Append(b, vertices, indices, quads_, bounds);
}

void BatchQueue::Send(SDL_Renderer* renderer) {
  // Tracks the clip last set here, starting from none, so the renderer must arrive without a clip
  // rectangle.
  bool clipped = false;
  SDL_Rect clip{0, 0, 0, 0};
  for (const Batch& b : *this) {
    if (!SameClip(b, clipped ? &clip : nullptr)) {
      SDL_RenderSetClipRect(renderer, b.clipped ? &b.clip : nullptr);
      clipped = b.clipped;
      clip = b.clip;
    }
    // The renderer takes the blend mode as the call is queued.
    SDL_SetTextureBlendMode(b.texture, b.mode);
    SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                       static_cast<int>(b.indices.size()));
  }
  if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
  Clear();
}

}  // namespace engine
