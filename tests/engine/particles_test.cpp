// Particle emission: whole counts, capped per frame, whatever the settings say.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/particle_system.h"

namespace {

TEST(ParticleEmission, NoSettingsAndNoFrameTimeMakeAFrameSpin) {
  struct Case {
    const char* what;
    engine::ParticleSystem::Settings settings;
    float dt;
  };
  auto with = [](auto change) {
    engine::ParticleSystem::Settings s;
    s.lifetime = {100.0f, 100.0f};
    change(s);
    return s;
  };
  static constexpr float huge = std::numeric_limits<float>::max();
  const Case cases[] = {
      // Above 2^24 taking 1 away from a float changes nothing: this once looped for ever.
      {"rate 1e10", with([](auto& s) { s.rate = 1e10f; }), 1.0f / 60.0f},
      {"largest rate, looping", with([](auto& s) { s.rate = huge; s.loop = true; }), 1.0f / 60.0f},
      {"long frame", with([](auto& s) { s.rate = 1e6f; s.duration = huge; }), 1e30f},
      {"endless burst", with([](auto& s) { s.burst = INT_MAX; s.maxParticles = 10000; }), 1.0f / 60.0f},
      {"NaN frame", with([](auto& s) { s.rate = 100.0f; s.loop = true; }), std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ParticleSystem ps;
    ps.settings = c.settings;
    ps.Restart();
    uint32_t rng = 1;
    for (int frame = 0; frame < 5; ++frame) {
      ps.Advance(c.dt, {0.0f, 0.0f}, rng);
      EXPECT_LE(static_cast<int>(ps.particles().size()), ps.settings.maxParticles);
    }
  }
}

TEST(ParticleEmission, ARateEmitsItsCountOverTimeCarryingTheFraction) {
  engine::ParticleSystem ps;
  ps.settings.rate = 45.0f;  // three every four frames at 60 per second
  ps.settings.duration = 10.0f;
  ps.settings.lifetime = {100.0f, 100.0f};
  ps.Restart();
  uint32_t rng = 1;
  for (int frame = 0; frame < 60; ++frame) ps.Advance(1.0f / 60.0f, {0.0f, 0.0f}, rng);
  EXPECT_NEAR(static_cast<int>(ps.particles().size()), 45, 1);
  // A full system drops what does not fit rather than saving it up.
  ps.settings.maxParticles = 50;
  for (int frame = 0; frame < 120; ++frame) ps.Advance(1.0f / 60.0f, {0.0f, 0.0f}, rng);
  EXPECT_EQ(static_cast<int>(ps.particles().size()), 50);
}

}  // namespace
