#include "engine/memory_preferences.h"

#include <stdexcept>

namespace engine {

int MemoryPreferences::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float MemoryPreferences::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Changed();
}

void MemoryPreferences::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  Changed();
}

bool MemoryPreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

nlohmann::json MemoryPreferences::ToJson() const {
  nlohmann::json ints = nlohmann::json::object();
  nlohmann::json floats = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      ints[key] = *i;
    } else {
      // A float survives the trip through a double exactly.
      floats[key] = static_cast<double>(std::get<float>(value));
    }
  }
  return nlohmann::json{{"version", 1}, {"ints", ints}, {"floats", floats}};
}

MemoryPreferences MemoryPreferences::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("the store is not a JSON object");
  MemoryPreferences prefs;
  if (j.contains("ints")) {
    const auto& ints = j.at("ints");
    if (!ints.is_object()) throw std::runtime_error("\"ints\" is not an object");
    for (const auto& [key, value] : ints.items()) {
      if (!value.is_number_integer()) throw std::runtime_error("int \"" + key + "\" is not an integer");
      prefs.values_[key] = value.get<int>();
    }
  }
  if (j.contains("floats")) {
    const auto& floats = j.at("floats");
    if (!floats.is_object()) throw std::runtime_error("\"floats\" is not an object");
    for (const auto& [key, value] : floats.items()) {
      if (!value.is_number()) throw std::runtime_error("float \"" + key + "\" is not a number");
      prefs.values_[key] = static_cast<float>(value.get<double>());
    }
  }
  return prefs;
}

}  // namespace engine
