#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/services.h"

namespace engine {

// A browser never had the earlier version, so there is no legacy store to read: the
// carry-over finds nothing and every key reads its default, as on a fresh install.
class AbsentLegacyStore : public LegacyStore {
 public:
  // The same shape as the desktop's store; `path` is where its file would be.
  AbsentLegacyStore(std::string path, std::function<void(const std::string&)>) : path_(std::move(path)) {}
  void Initialise(const std::string&, const std::string&) override {}
  float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
