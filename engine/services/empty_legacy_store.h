#pragma once

#include "engine/services.h"

namespace engine {

// No earlier version was ever installed here: every key reads as its default.
class EmptyLegacyStore : public LegacyStore {
 public:
  void Initialise(const std::string&, const std::string&) override {}
  float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
};

}  // namespace engine
