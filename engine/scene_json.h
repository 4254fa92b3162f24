#pragma once

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

// Reads the typed values of one scene or clip file. Every reader checks what it is
// given and throws SceneError naming the file and the path inside it at the first fault.
class SceneJson {
 public:
  using json = nlohmann::json;
  using Keys = std::initializer_list<const char*>;

  // The complaints for a list of objects: when it is no list, and when an item is no object.
  struct ListOf {
    const char* notList;
    const char* notObject = "expected an object";
  };

  explicit SceneJson(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) const;

  void CheckKeys(const json& j, const std::string& path, Keys allowed) const;
  const json& Object(const json& j, const std::string& path, const char* notObject = "expected an object") const;
  // An object whose keys are all among `allowed`.
  const json& KeyedObject(const json& j, const std::string& path, Keys allowed,
                          const char* notObject = "expected an object") const {
    Object(j, path, notObject);
    CheckKeys(j, path, allowed);
    return j;
  }
  // Calls each(item, itemPath) for every item of `list`, a list of objects whose keys
  // are all among `allowed`.
  template <class Each>
  void ForEachObject(const json& list, const std::string& path, ListOf what, Keys allowed, Each&& each) const {
    if (!list.is_array()) Fail(path, what.notList);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string itemPath = path + "/" + std::to_string(i);
      each(KeyedObject(list[i], itemPath, allowed, what.notObject), itemPath);
    }
  }

  float Number(const json& j, const std::string& path) const;
  int Integer(const json& j, const std::string& path) const;
  // A count in [0, most]; the message gives the range.
  int Count(const json& j, int most, const std::string& path) const;
  bool Bool(const json& j, const std::string& path) const;
  std::string String(const json& j, const std::string& path) const;
  Vec2 ReadVec2(const json& j, const std::string& path) const;
  Vec3 ReadVec3(const json& j, const std::string& path, float defaultZ) const;
  Color ReadColor(const json& j, const std::string& path) const;

  static const std::string kFloatRange;
  static const std::string kIntRange;

 private:
  std::string file_;
};

}  // namespace engine
