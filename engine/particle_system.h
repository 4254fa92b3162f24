#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

// Emits short-lived particles from its object's position. It starts over every time its
// object becomes active, so a pooled effect plays again on each reuse.
class ParticleSystem {
 public:
  struct Settings {
    float duration = 1.0f;  // seconds of emission
    bool loop = false;
    int burst = 0;           // particles emitted at once when it starts
    float rate = 0.0f;       // particles per second during `duration`
    Vec2 lifetime{0.5f, 1.0f};
    Vec2 speed{1.0f, 2.0f};
    float sizeStart = 0.2f;
    float sizeEnd = 0.0f;
    Color colorStart{};
    Color colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;
    std::string image;  // asset path of the particle picture; empty draws a square
    bool additive = true;
    int order = 50;
    int maxParticles = 256;
  };

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    float life = 1.0f;
    float scale = 1.0f;  // its object's scale when it was emitted
  };

  Settings settings;

  void Restart();
  void Stop();
  // Makes room for as many particles as the settings can have alive at once, so that
  // emitting during play never allocates. Copies do not keep the room: call it again.
  void Reserve();
  // Advances age and emission; `origin` is the object's world position now. New particles
  // take `scale` (the object's world scale) for their size and speed, so one effect
  // serves small and big sources alike.
  void Advance(float dt, Vec2 origin, uint32_t& rng, float scale = 1.0f);
  // Particles still alive or still to be emitted (this system only).
  bool IsAliveSelf() const;
  const std::vector<Particle>& particles() const { return particles_; }
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  void Emit(Vec2 origin, uint32_t& rng, float scale);
  std::vector<Particle> particles_;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool pendingBurst_ = false;
};

// Whether the object's system or any system below it is still alive.
bool ParticlesAlive(const GameObject& object);

}  // namespace engine
