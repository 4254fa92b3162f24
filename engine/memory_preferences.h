#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/preferences.h"

namespace engine {

// Preferences held in memory; also the content model of the file-backed store.
class MemoryPreferences : public Preferences {
 public:
  using Value = std::variant<int, float>;

  int GetInt(const std::string& key, int defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  void SetInt(const std::string& key, int value) override;
  // Infinity and NaN are refused (the key keeps what it had): a store holds only what it
  // can write and read back.
  void SetFloat(const std::string& key, float value) override;
  bool HasKey(const std::string& key) const override;

  const std::map<std::string, Value>& values() const { return values_; }
  void Clear() { values_.clear(); }

  nlohmann::json ToJson() const;
  // Throws std::runtime_error when `j` is not a store at all. A bad entry (an int that is
  // no whole number of 32 bits, a float that is no number within float range) is left
  // out, reads as its default, and is described in `problems`.
  static MemoryPreferences FromJson(const nlohmann::json& j, std::vector<std::string>* problems = nullptr);

 protected:
  // Called after every change; the file-backed store writes itself out here.
  virtual void Changed() {}
  void ReplaceValues(const MemoryPreferences& other) { values_ = other.values_; }

 private:
  std::map<std::string, Value> values_;
};

}  // namespace engine
