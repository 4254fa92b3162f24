#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/replay/replay_data.h"
#include "engine/services.h"

namespace engine {

// The earlier version's store as a recording or a replay sees it: recording, every value
// read from the real store is noted; replaying, the noted values come back in order.
class ReplayLegacyStore : public LegacyStore {
 public:
  using Note = std::function<void(const ReplayEvent&)>;
  ReplayLegacyStore(LegacyStore* inner, Note note) : inner_(inner), note_(std::move(note)) {}
  explicit ReplayLegacyStore(std::vector<ReplayEvent> reads) : reads_(std::move(reads)) {}

  void Initialise(const std::string& password, const std::string& salt) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  // Replaying: the game asked for a key the recording did not read at that point.
  bool strayRead() const { return stray_; }

 private:
  LegacyStore* inner_ = nullptr;
  Note note_;
  std::vector<ReplayEvent> reads_;
  size_t next_ = 0;
  bool stray_ = false;
};

}  // namespace engine
