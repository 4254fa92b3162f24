#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger on the screen, in pixels (y grows downwards).
struct Touch {
  int id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Back };

// What the player did this frame. The backend fills it at the start of every frame.
class Input {
 public:
  // Current touches in the order the fingers went down. A finger lifted this frame is
  // listed once more with phase Ended.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Vec3 acceleration() const { return acceleration_; }  // in units of g
  bool KeyDown(Key key) const { return key == Key::Back && backDown_; }
  const std::string& platform() const { return platform_; }  // "Android", "Linux", ...
  const std::string& language() const { return language_; }  // "ko", "en", ...
  bool IsKorean() const { return language_ == "ko"; }

  // Backend side.
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void SetAcceleration(Vec3 a) { acceleration_ = a; }
  void SetBackDown(bool down) { backDown_ = down; }
  void SetPlatform(std::string p) { platform_ = std::move(p); }
  void SetLanguage(std::string l) { language_ = std::move(l); }

 private:
  std::vector<Touch> touches_;
  Vec3 acceleration_{0.0f, 0.0f, 0.0f};
  bool backDown_ = false;
  std::string platform_ = "Linux";
  std::string language_ = "en";
};

}  // namespace engine
