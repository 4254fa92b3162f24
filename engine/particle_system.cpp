/*
 * Simulates one effect: Restart arms the burst and resets the clock, Advance moves, removes and
 * emits particles, and SizeOf and ColorOf blend a particle's look from its age. Stop ends emission
 * only, so particles already out live on until Advance removes them. Random draws come from a
 * state the caller owns and passes in.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/state_math.h"

namespace engine {

namespace {
// A tiny generator of its own so effects never shift the game's random draws.
float Next01(uint32_t& state) {
  // A xorshift step: a state of zero stays zero for good, so the caller must seed it with
  // something else.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state >> 8) / 16777215.0f;
}
float Between(Vec2 range, uint32_t& rng) { return range.x + (range.y - range.x) * Next01(rng); }
}  // namespace

void ParticleSystem::Restart() {
  particles_.clear();
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  playing_ = true;
  pendingBurst_ = true;
}

void ParticleSystem::Reserve() {
  // A one-shot emits no longer than its duration: rate 20, duration 0.5 and lifetimes up to 2 need
  // room for 10, plus the burst and one spare.
  const float span = settings.loop ? settings.lifetime.y : std::min(settings.duration, settings.lifetime.y);
  const float steady = static_cast<float>(settings.burst) + std::ceil(settings.rate * span) + 1.0f;
  const float most = static_cast<float>(std::max(settings.maxParticles, 0));
  particles_.reserve(static_cast<size_t>(std::clamp(steady, 0.0f, most)));
}

void ParticleSystem::Stop() {
  playing_ = false;
  pendingBurst_ = false;
}

void ParticleSystem::Emit(Vec2 origin, uint32_t& rng, float scale) {
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  float angle = Next01(rng) * 6.2831853f;
  float speed = Between(settings.speed, rng) * scale;
  Particle p;
  p.position = origin;
  p.velocity = {Cos(angle) * speed, Sin(angle) * speed};
  // The floor keeps life above zero, which SizeOf and ColorOf divide by.
  p.life = std::max(0.01f, Between(settings.lifetime, rng));
  p.scale = scale;
  particles_.push_back(p);
}

void ParticleSystem::Advance(float dt, Vec2 origin, uint32_t& rng, float scale) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing_) return;
  // Whole counts, capped by the room left: no settings and no frame time can make this
  // loop longer than maxParticles.
  int room = std::max(0, settings.maxParticles - static_cast<int>(particles_.size()));
  if (pendingBurst_) {
    int n = std::min(std::max(0, settings.burst), room);
    for (int i = 0; i < n; ++i) Emit(origin, rng, scale);
    room -= n;
    pendingBurst_ = false;
  }
  float emitTime = dt;
  // A one-shot emits only for what is left of its duration: at time 0.75 with dt 0.5 and duration
  // 1, that is 0.25 seconds.
  if (!settings.loop) emitTime = std::max(0.0f, std::min(time_ + dt, settings.duration) - time_);
  float debt = emitDebt_ + std::max(0.0f, settings.rate) * emitTime;
  if (!(debt >= 0.0f)) debt = 0.0f;  // NaN from a broken frame time
  // With rate 10 and dt 0.25 a fresh debt is 2.5: two particles go out and 0.5 waits for the next
  // call.
  float whole = std::floor(debt);
  // Compared as floats first, since casting a count too big for an int would be undefined.
  int due = whole >= static_cast<float>(room) ? room : static_cast<int>(whole);
  for (int i = 0; i < due; ++i) Emit(origin, rng, scale);
  // What did not fit is dropped, as a full system drops it; only the fraction carries on.
  emitDebt_ = debt - whole;
  time_ += dt;
  if (!settings.loop && time_ >= settings.duration) playing_ = false;
}

bool ParticleSystem::IsAliveSelf() const { return playing_ || pendingBurst_ || !particles_.empty(); }

float ParticleSystem::SizeOf(const Particle& p) const {
  return Lerp(settings.sizeStart, settings.sizeEnd, Clamp(p.age / p.life, 0.0f, 1.0f)) * p.scale;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return Lerp(settings.colorStart, settings.colorEnd, Clamp(p.age / p.life, 0.0f, 1.0f));
}

bool ParticlesAlive(const GameObject& object) {
  if (object.particles && object.particles->IsAliveSelf()) return true;
  for (const GameObject* child : object.children()) {
    // A hidden child is skipped with everything below it; the starting object's own active flag is
    // not checked.
    if (child->activeSelf() && ParticlesAlive(*child)) return true;
  }
  return false;
}

}  // namespace engine
