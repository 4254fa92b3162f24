#pragma once

#include <string>

#include "engine/sdl/draw_list.h"

namespace engine {

// Draws a frame's list into the renderer's current viewport.
class DrawPlayer {
 public:
  virtual ~DrawPlayer() = default;
  // `width` x `height` are the viewport's pixels. False (with `error`) when the frame
  // could not be drawn.
  virtual bool Play(const DrawList& list, int width, int height, std::string* error) = 0;
};

}  // namespace engine
