/*
 * Notes each value read from the real store, or plays the noted values back through one forward
 * cursor.
 */
#include "engine/replay/replay_legacy_store.h"

namespace engine {

void ReplayLegacyStore::Initialise(const std::string& password, const std::string& salt) {
  if (inner_ != nullptr) inner_->Initialise(password, salt);
}

float ReplayLegacyStore::GetFloat(const std::string& key, float defaultValue) {
  if (inner_ != nullptr) {
    float v = inner_->GetFloat(key, defaultValue);
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::LegacyRead;
    e.text = key;
    e.x = static_cast<double>(v);
    if (note_) note_(e);
    return v;
  }
  // On a mismatch next_ stays put: with "a" recorded next, asking for "b" gives the default, and
  // "a" still matches afterwards.
  if (next_ >= reads_.size() || reads_[next_].text != key) {
    stray_ = true;
    return defaultValue;
  }
  return static_cast<float>(reads_[next_++].x);
}

}  // namespace engine
