#pragma once

#include <optional>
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
    field_.reset();
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  void Add(const DrawItem& item) { items_.push_back(item); }
  // Starts a particle item; its particles follow with AddParticle.
  void BeginParticles(const DrawItem& item);
  void AddParticle(const DrawParticle& p);

  // The play field's pixels, when the screen shows scenery around it: what the items in
  // the field are kept to. Unset, the field is the whole screen.
  void SetField(const std::optional<SDL_Rect>& field) { field_ = field; }
  const std::optional<SDL_Rect>& field() const { return field_; }
  // What `item` is kept to: the field for play while there is scenery around it, else
  // nothing (nullptr).
  const SDL_Rect* ClipOf(const DrawItem& item) const { return item.inField && field_ ? &*field_ : nullptr; }

  const std::vector<DrawItem>& items() const { return items_; }
  const DrawParticle* particlesOf(const DrawItem& item) const { return particles_.data() + item.first; }

 private:
  std::vector<DrawItem> items_;
  std::vector<DrawParticle> particles_;
  std::optional<SDL_Rect> field_;
};

}  // namespace engine
