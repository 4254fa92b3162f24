/*
 * Keeps parsed scene files by name, so that an unchanged file is not parsed twice. A request still
 * finds and reads the file, and is answered from the stored entry only if path and text both
 * match. Callers share ownership of the parsed JSON, so replacing an entry leaves roots handed out
 * earlier alive.
 */
#include "engine/scene_shelf.h"

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/scene_error.h"

namespace engine {

SceneShelf::Parsed SceneShelf::Get(const Engine& engine, const std::string& name) {
  const std::string rel = "scenes/" + name + ".json";
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    throw SceneError(rel, "", "not a scene name");
  }
  auto found = engine.FindAsset(rel);
  if (!found) throw SceneError(rel, "", "no such scene file in the assets");
  std::string text;
  try {
    text = JsonReader::ReadText(*found);
  } catch (const DataError& e) {
    throw SceneError(e.file(), e.jsonPath(), e.problem());
  }
  auto it = entries_.find(name);
  if (it != entries_.end() && it->second.file == *found && it->second.text == text) {
    return {*found, it->second.root, false};
  }
  // What no longer reads the same is forgotten before it is parsed again, so a broken
  // file is never answered from before.
  if (it != entries_.end()) entries_.erase(it);
  std::shared_ptr<const nlohmann::json> root;
  try {
    root = std::make_shared<const nlohmann::json>(JsonReader::Parse(text, *found));
  } catch (const DataError& e) {
    throw SceneError(e.file(), e.jsonPath(), e.problem());
  }
  // Stored only after parsing succeeded; the text moves in for the next comparison.
  entries_[name] = Entry{*found, std::move(text), root};
  return {*found, root, true};
}

}  // namespace engine
