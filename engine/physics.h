#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Scene;

// Trigger contacts over Box2D's broad phase and shape tests. Bodies carry their objects
// along their velocity in fixed sub-steps short enough that nothing fast skips over a
// thin collider; contacts begun in a sub-step are handed to both objects after it,
// skipping one hidden meanwhile. Only colliders whose layers meet are ever paired.
class Physics {
 public:
  static constexpr float kMaxSubStep = 1.0f / 240.0f;
  static constexpr int kMaxLayers = 32;

  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Adds an object that has a collider (at load, and for every copy made).
  void Register(GameObject& object);
  void Step(float frameTime);
  // The object whose collider contains the point; the nearest (smallest z) on overlap.
  GameObject* OverlapPoint(Vec2 point);
  // Colliders now in the broad phase: shown ones that take part in contacts.
  int ProxyCount() const;
  // Layers named so far, the default one included.
  int LayerCount() const;
  // Number of sub-steps the last Step used.
  int lastSubSteps() const { return lastSubSteps_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int lastSubSteps_ = 0;
};

}  // namespace engine
