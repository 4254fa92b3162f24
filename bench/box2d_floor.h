#pragma once

#include <box2d/box2d.h>

#include <vector>

namespace engine {
class Scene;
}

namespace bench {

// The floor for logic and physics: a bare Box2D world with one circle sensor per live
// collider of the game, where the game has them, moving at their velocities, stepped
// with the game's step and sub-steps.
class Box2dFloor {
 public:
  struct Sensor {
    b2Vec2 position;
    b2Vec2 velocity;
    float radius;
  };
  // The colliders that take part in contacts now, as circles of the same reach.
  static std::vector<Sensor> LiveColliders(engine::Scene& scene);
  // Seconds per frame of such a world over `frames` frames.
  static double PerFrame(const std::vector<Sensor>& sensors, int frames);
};

}  // namespace bench
