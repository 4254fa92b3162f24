#pragma once

#include <vector>

#include "engine/sdl/draw_item.h"

namespace engine {

// One frame's drawing, written down by the scene renderer and then drawn by a player
// (the canvas on the software renderer, textured triangles on every other). The
// pictures an item names must outlive the list: a frame's.
class DrawList {
 public:
  void Clear() {
    items_.clear();
    particles_.clear();
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  void Add(const DrawItem& item) { items_.push_back(item); }
  // Starts a particle item; its particles follow with AddParticle.
  void BeginParticles(const DrawItem& item);
  void AddParticle(const DrawParticle& p);

  const std::vector<DrawItem>& items() const { return items_; }
  const DrawParticle* particlesOf(const DrawItem& item) const { return particles_.data() + item.first; }

 private:
  std::vector<DrawItem> items_;
  std::vector<DrawParticle> particles_;
};

}  // namespace engine
