#pragma once

#include <map>
#include <string>
#include <variant>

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
  void SetFloat(const std::string& key, float value) override;
  bool HasKey(const std::string& key) const override;

  const std::map<std::string, Value>& values() const { return values_; }
  void Clear() { values_.clear(); }

  nlohmann::json ToJson() const;
  // Throws std::runtime_error describing the first bad entry.
  static MemoryPreferences FromJson(const nlohmann::json& j);

 protected:
  // Called after every change; the file-backed store writes itself out here.
  virtual void Changed() {}
  void ReplaceValues(const MemoryPreferences& other) { values_ = other.values_; }

 private:
  std::map<std::string, Value> values_;
};

}  // namespace engine
