#pragma once

#include <array>

#include "engine/preferences.h"

namespace game {

// A key of the preference store with the type it is kept as and the value it reads as
// while absent.
struct IntKey {
  const char* name;
  int defaultValue;
};

struct FloatKey {
  const char* name;
  float defaultValue;
};

// Every key the game keeps. Readers and writers go through this table, never through
// bare strings, so a key cannot be misspelt or read as the wrong type.
struct SavedKeys {
  static constexpr IntKey ztset{"ztset", 0};        // 1 once the old version's data was carried over
  static constexpr FloatKey brp2{"brp2", 0.0f};     // brain power
  static constexpr FloatKey tops2{"tops2", 0.0f};   // best survival time, seconds
  static constexpr IntKey tmClear{"tm_clear", 0};   // 1 once the walkthrough reached the game
  static constexpr std::array<IntKey, 5> ach{{      // 1 once achievement N was confirmed
      {"ach01", 0}, {"ach02", 0}, {"ach03", 0}, {"ach04", 0}, {"ach05", 0}}};

  // The mark of achievement n (1..5).
  static constexpr const IntKey& Achievement(int n) { return ach[static_cast<size_t>(n - 1)]; }
};

inline int Load(const engine::Preferences& prefs, const IntKey& key) { return prefs.GetInt(key.name, key.defaultValue); }
inline float Load(const engine::Preferences& prefs, const FloatKey& key) {
  return prefs.GetFloat(key.name, key.defaultValue);
}
inline void Store(engine::Preferences& prefs, const IntKey& key, int value) { prefs.SetInt(key.name, value); }
inline void Store(engine::Preferences& prefs, const FloatKey& key, float value) { prefs.SetFloat(key.name, value); }
// A value of the other type is a mistake, not a conversion.
void Store(engine::Preferences&, const IntKey&, float) = delete;
void Store(engine::Preferences&, const FloatKey&, int) = delete;

}  // namespace game
