#pragma once

#include <map>
#include <string>

#include "engine/services.h"

namespace engine {

// Legacy values as the stored texts; decoding only works with the expected password.
class FakeLegacyStore : public LegacyStore {
 public:
  void Initialise(const std::string& password, const std::string& salt) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool unreadableForNow() const override { return unavailable; }

  std::map<std::string, std::string> texts;
  std::string expectedPassword;
  std::string expectedSalt;
  std::string password;
  std::string salt;
  // As when the crypto library is missing: every read gives its default.
  bool unavailable = false;
  int initialiseCalls = 0;
  int reads = 0;
};

}  // namespace engine
