#pragma once

#include <string>

#include "engine/services.h"

namespace engine {

// A browser never had the earlier version, so there is no legacy store to read: the
// carry-over finds nothing and every key reads its default, as on a fresh install.
class AbsentLegacyStore : public LegacyStore {
 public:
  void Initialise(const std::string&, const std::string&) override {}
  float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
};

}  // namespace engine
