/*
 * Folds a run's state into one 64-bit hash and builds a readable summary beside it. Of adds frame,
 * time, the game's values, the scene and the preferences in that order. The hash depends on order,
 * so recording and replay must add the same things in the same sequence.
 */
#include "engine/replay/state_digest.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/memory_preferences.h"
#include "engine/scene.h"

namespace engine {

void StateDigest::Mix(const void* data, size_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash_ ^= b[i];
    hash_ *= 1099511628211ull;
  }
}

void StateDigest::Add(const std::string& name, double value) {
  Mix(name.data(), name.size());
  // The hash takes every bit while the text shows nine digits, so two summaries can list equal
  // values and still end in different digests.
  Mix(&value, sizeof value);
  char text[64];
  std::snprintf(text, sizeof text, "%s=%.9g ", name.c_str(), value);
  named_ += text;
}

void StateDigest::Add(const std::string& name, int64_t value) {
  Mix(name.data(), name.size());
  Mix(&value, sizeof value);
  named_ += name + "=" + std::to_string(value) + " ";
}

void StateDigest::AddScene(const Scene& scene) {
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    Mix(o->name().data(), o->name().size());
    Vec3 p = o->WorldPosition();
    float r = o->WorldRotation();
    float v[4] = {p.x, p.y, p.z, r};
    Mix(v, sizeof v);
    ++objects_;
  }
}

void StateDigest::AddPreferences(const Preferences& prefs) {
  const auto* listed = dynamic_cast<const MemoryPreferences*>(&prefs);
  // A store of another type adds nothing, and the summary then says prefs=0.
  if (listed == nullptr) return;
  for (const auto& [key, value] : listed->values()) {
    Mix(key.data(), key.size());
    if (const int* i = std::get_if<int>(&value)) {
      // The tag keeps the types apart: int 0 and float 0.0 are both four zero bytes.
      uint8_t tag = 'i';
      Mix(&tag, 1);
      Mix(i, sizeof *i);
    } else {
      uint8_t tag = 'f';
      float f = std::get<float>(value);
      Mix(&tag, 1);
      Mix(&f, sizeof f);
    }
    ++prefs_;
  }
}

StateDigest StateDigest::Of(Engine& engine, const Describer& game) {
  StateDigest d;
  d.Add("frame", static_cast<int64_t>(engine.time().frameCount()));
  d.Add("time", engine.time().time());
  if (game) game(engine, d);
  if (engine.scene() != nullptr) d.AddScene(*engine.scene());
  d.AddPreferences(engine.preferences());
  return d;
}

std::string StateDigest::Hex(uint64_t hash) {
  // Sixteen digits and the closing zero: 255 gives 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string StateDigest::Summary() const {
  return named_ + "objects=" + std::to_string(objects_) + " prefs=" + std::to_string(prefs_) + " digest=" + Hex(hash_);
}

}  // namespace engine
