/*
 * Loads the names shown for achievements and leaderboards from a JSON file and looks them up by
 * id. Load drives the work: it parses the file, hands each list to ReadList, which checks every
 * entry and reads its texts through ReadWords. A fault in the content is thrown by Bad and ends up
 * in Load's handlers, which turn it into error() and a false result.
 */
#include "engine/services/services_catalog.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/data_error.h"
#include "engine/json_reader.h"

namespace engine {

namespace {

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + " " + what);
}

ServicesCatalog::Words ReadWords(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Bad(where, "is not an object like {\"en\": \"...\", \"ko\": \"...\"}");
  ServicesCatalog::Words w;
  // contains() has to come first: operator[] on a const JSON object must not be given a missing
  // key.
  if (!j.contains("en") || !j["en"].is_string() || j["en"].get<std::string>().empty()) {
    Bad(where, "has no English (\"en\") text");
  }
  w.en = j["en"].get<std::string>();
  if (j.contains("ko")) {
    if (!j["ko"].is_string()) Bad(where + ".ko", "is not a string");
    w.ko = j["ko"].get<std::string>();
  }
  return w;
}

// A missing key gives an empty list, not an error, so a file may name only achievements or only
// leaderboards.
std::vector<ServicesCatalog::Entry> ReadList(const nlohmann::json& root, const std::string& key) {
  std::vector<ServicesCatalog::Entry> out;
  if (!root.contains(key)) return out;
  const nlohmann::json& list = root[key];
  if (!list.is_array()) Bad("\"" + key + "\"", "is not a list");
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    // Messages count from zero: a second achievement without a title reads achievements[1] has no
    // "title".
    std::string where = key + "[" + std::to_string(i) + "]";
    const nlohmann::json& item = list[i];
    if (!item.is_object()) Bad(where, "is not an object");
    if (!item.contains("id") || !item["id"].is_string() || item["id"].get<std::string>().empty()) {
      Bad(where, "has no \"id\"");
    }
    ServicesCatalog::Entry e;
    e.id = item["id"].get<std::string>();
    // Ids must be unique within one list, but the same id may appear in both, since each call has
    // its own set.
    if (!seen.insert(e.id).second) Bad(where, "repeats the id \"" + e.id + "\"");
    if (!item.contains("title")) Bad(where, "has no \"title\"");
    e.title = ReadWords(item["title"], where + ".title");
    if (item.contains("description")) e.description = ReadWords(item["description"], where + ".description");
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

bool ServicesCatalog::Load(const std::string& path) {
  achievements_.clear();
  leaderboards_.clear();
  error_.clear();
  try {
    nlohmann::json j = JsonReader::ReadFile(path);
    if (!j.is_object()) Bad("the file", "is not a JSON object");
    // Both lists are read into locals before either member is assigned, so a bad leaderboard
    // cannot leave the achievements loaded on their own.
    std::vector<Entry> achievements = ReadList(j, "achievements");
    std::vector<Entry> leaderboards = ReadList(j, "leaderboards");
    achievements_ = std::move(achievements);
    leaderboards_ = std::move(leaderboards);
  } catch (const DataError& e) {
    error_ = e.file() + ": " + (e.jsonPath().empty() ? "" : e.jsonPath() + ": ") + e.problem() +
             "; the screens show ids instead of names";
    return false;
  } catch (const std::exception& e) {
    error_ = path + ": " + e.what() + "; the screens show ids instead of names";
    return false;
  }
  return true;
}

// Returns null for an unknown id. The pointer refers into the vector, so it must not be kept
// across another Load.
const ServicesCatalog::Entry* ServicesCatalog::FindAchievement(const std::string& id) const {
  for (const Entry& e : achievements_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const ServicesCatalog::Entry* ServicesCatalog::FindLeaderboard(const std::string& id) const {
  for (const Entry& e : leaderboards_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace engine
