/*
 * Particles of all items share one array; AddParticle extends the last item's run, so no other
 * item may come between.
 */
#include "engine/sdl/draw_list.h"

namespace engine {

void DrawList::BeginParticles(const DrawItem& item) {
  items_.push_back(item);
  DrawItem& added = items_.back();
  added.shape = DrawItem::Shape::Particles;
  added.first = static_cast<uint32_t>(particles_.size());
  added.count = 0;
}

void DrawList::AddParticle(const DrawParticle& p) {
  particles_.push_back(p);
  ++items_.back().count;
}

}  // namespace engine
