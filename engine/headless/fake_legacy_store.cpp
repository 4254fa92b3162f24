/*
 * Answers float reads from stored texts, and gives the caller's default whenever the store or the
 * text cannot supply a number.
 */
#include "engine/headless/fake_legacy_store.h"

#include <cstdlib>

namespace engine {

void FakeLegacyStore::Initialise(const std::string& p, const std::string& s) {
  password = p;
  salt = s;
  ++initialiseCalls;
}

float FakeLegacyStore::GetFloat(const std::string& key, float defaultValue) {
  ++reads;
  if (initialiseCalls == 0 || unavailable) return defaultValue;
  if (!expectedPassword.empty() && (password != expectedPassword || salt != expectedSalt)) return defaultValue;
  auto it = texts.find(key);
  if (it == texts.end() || it->second.empty()) return defaultValue;
  char* end = nullptr;
  float v = std::strtof(it->second.c_str(), &end);
  // The whole text must be a number: "1.5" reads as 1.5, while "1.5x" gives the default.
  if (end == it->second.c_str() || *end != '\0') return defaultValue;
  return v;
}

}  // namespace engine
