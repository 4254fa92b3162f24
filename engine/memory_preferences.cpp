/*
 * Keeps integers and floats in one map from key to variant, so a key has a single value whose type
 * is that of its latest write. Setters store first and then call Changed, the hook for derived
 * classes. ToJson sorts the map into separate "ints" and "floats" objects, and FromJson rebuilds
 * it from them, leaving out entries it cannot take and going on with the rest.
 */
#include "engine/memory_preferences.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/json_reader.h"

namespace engine {

namespace {
// The static object outlives the loops in FromJson, whose items() view only refers to the object
// it walks.
const nlohmann::json& Empty() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}
}  // namespace

int MemoryPreferences::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // No conversion between types: a key last set as a float reads as the default here.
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
  if (!std::isfinite(value)) return;
  values_[key] = value;
  Changed();
}

// True for either type, so GetInt can still return its default for a key found here.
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

MemoryPreferences MemoryPreferences::FromJson(const nlohmann::json& j, std::vector<std::string>* problems) {
  if (!j.is_object()) throw std::runtime_error("the store is not a JSON object");
  MemoryPreferences prefs;
  auto bad = [&](const std::string& what) {
    if (problems != nullptr) problems->push_back(what);
  };
  if (j.contains("ints")) {
    const auto& ints = j.at("ints");
    if (!ints.is_object()) bad("\"ints\" is not an object");
    for (const auto& item : (ints.is_object() ? ints : Empty()).items()) {
      auto v = JsonReader::ToInteger(item.value(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      if (!v) {
        bad("/ints" + JsonReader::PathItem(item.key()) + " is not a whole number from -2147483648 to 2147483647");
        continue;
      }
      // The cast loses nothing, as ToInteger was given the int limits. Writing to the map directly
      // keeps Changed from running during a load.
      prefs.values_[item.key()] = static_cast<int>(*v);
    }
  }
  if (j.contains("floats")) {
    const auto& floats = j.at("floats");
    if (!floats.is_object()) bad("\"floats\" is not an object");
    for (const auto& item : (floats.is_object() ? floats : Empty()).items()) {
      auto v = JsonReader::ToFloat(item.value());
      if (!v) {
        bad("/floats" + JsonReader::PathItem(item.key()) + " is not a number within float range (at most 3.4e38 either way)");
        continue;
      }
      // A key with a valid entry in both objects ends up as the float, since floats are read last.
      prefs.values_[item.key()] = *v;
    }
  }
  return prefs;
}

}  // namespace engine
