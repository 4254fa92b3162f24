#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Engine;
class Preferences;
class Scene;

// A fingerprint of a run's state: two runs that agree on it agree on every value put in,
// bit for bit. The game adds its own values (state, score, ...) through a describer.
class StateDigest {
 public:
  // Adds the game's own values to a digest.
  using Describer = std::function<void(Engine&, StateDigest&)>;

  // The engine's part (frame, time, the live objects, saved preferences) and the game's.
  static StateDigest Of(Engine& engine, const Describer& game);

  // A named value, shown in the summary.
  void Add(const std::string& name, double value);
  void Add(const std::string& name, int64_t value);
  // Every active object's name and world position and rotation, in scene order.
  void AddScene(const Scene& scene);
  // Every saved key and value, when the store can list them.
  void AddPreferences(const Preferences& prefs);

  uint64_t hash() const { return hash_; }
  // "frame=... time=... <the named values> objects=N prefs=N digest=<hex>"
  std::string Summary() const;
  static std::string Hex(uint64_t hash);

 private:
  void Mix(const void* data, size_t size);
  uint64_t hash_ = 1469598103934665603ull;
  std::string named_;
  int objects_ = 0;
  int prefs_ = 0;
};

}  // namespace engine
