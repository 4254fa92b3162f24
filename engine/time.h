#pragma once

#include <cstdint>

namespace engine {

// Game time: advanced once per frame by the frame time.
class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  double time() const { return time_; }
  uint64_t frameCount() const { return frameCount_; }
  void Advance(float dt) {
    deltaTime_ = dt;
    time_ += static_cast<double>(dt);
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0.0f;
  double time_ = 0.0;
  uint64_t frameCount_ = 0;
};

}  // namespace engine
