#pragma once

#include "engine/math.h"

namespace engine {

class GameObject;

// How large an object's clips can make it: for a picture made once for a whole clip.
class ClipReach {
 public:
  // The largest world scale (x, y, as magnitudes) the clips of the object and of its
  // parents can give it, never less than its scale now. `scaled`, when given, tells
  // whether any of those clips changes its scale at all.
  static Vec2 PeakScale(const GameObject& o, bool* scaled = nullptr);
};

}  // namespace engine
