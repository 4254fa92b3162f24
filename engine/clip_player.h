#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/clip.h"

namespace engine {

class GameObject;

// Holds an object's named clips and plays any of them; several may play at once.
class ClipPlayer {
 public:
  void Add(std::shared_ptr<const Clip> clip);
  const Clip* Get(const std::string& name) const;
  const std::vector<std::shared_ptr<const Clip>>& clips() const { return clips_; }

  // Starts the clip from its beginning (restarting it if it plays). False if unknown.
  bool Play(const std::string& name);
  void Stop(const std::string& name);
  void StopAll();
  // Starts every clip marked autoplay from its beginning.
  void PlayAutoplay();
  bool IsPlaying(const std::string& name) const;

  // Advances every playing clip: applies its tracks to `owner` and its descendants, then
  // calls the events passed. An event at the very end fires once, as the clip ends.
  void Advance(GameObject& owner, float dt);

 private:
  struct Playing {
    const Clip* clip = nullptr;
    float time = 0.0f;
    bool fresh = true;  // events at time 0 fire on the first advance
  };
  static void Apply(GameObject& owner, const Clip& clip, float time);
  std::vector<std::shared_ptr<const Clip>> clips_;
  std::vector<Playing> playing_;
};

}  // namespace engine
