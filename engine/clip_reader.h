#pragma once

#include <memory>
#include <string>

#include "engine/clip.h"
#include "engine/scene_json.h"

namespace engine {

// Reads one clip, written inside a scene file or in a clip file of its own (the format
// is in scene_loader.h); `file` names it in errors.
class ClipReader : public SceneJson {
 public:
  using SceneJson::SceneJson;

  std::shared_ptr<Clip> Read(const json& j, const std::string& name, const std::string& path) const;

 private:
  ClipTrack ReadTrack(const json& t, const std::string& path) const;
  // The property a track animates, and how many numbers each of its keys holds.
  size_t ReadProperty(const json& t, const std::string& path, ClipProperty& property) const;
  std::vector<ClipKey> ReadKeys(const json& t, size_t width, const std::string& path) const;
  ClipEvent ReadEvent(const json& e, float length, const std::string& path) const;
};

}  // namespace engine
