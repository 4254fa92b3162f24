#pragma once

#include <cstdint>

#include "engine/camera.h"
#include "engine/input.h"

namespace engine {

class Engine;
class GameObject;

// Sees, and may replace, what reaches the game each frame: the device description, the
// frame's input and frame time, the button taps they cause, and the end of the frame.
// Recording and replaying runs hang in here.
class FrameTap {
 public:
  virtual ~FrameTap() = default;
  // After the backend has described the device (language, platform).
  virtual void Describe(Input& input) { (void)input; }
  // After the backend has filled the frame's input; `view` is the scene's camera now.
  virtual void Tap(Input& input, float& dt, const View& view) = 0;
  // Before the anchored objects are placed: the screen and safe area they are laid out
  // by this frame. They decide where the buttons are, so a recording notes them and a
  // replay puts the recorded ones back, whatever window it runs in.
  virtual void Layout(ScreenLayout& layout) { (void)layout; }
  // A button's press and release on it reached its bound calls.
  virtual void ButtonTapped(const GameObject& button) { (void)button; }
  // The frame is over (after a requested scene load).
  virtual void FrameDone(Engine& engine) { (void)engine; }
};

}  // namespace engine
