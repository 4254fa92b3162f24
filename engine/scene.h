#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/routine_scheduler.h"

namespace engine {

class Engine;
class Input;
struct ClassInfo;

// The objects of one loaded scene file and everything that lives as long as they do.
class Scene {
 public:
  Scene(Engine& engine, std::string name, std::string file);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  Engine& engine() const { return *engine_; }

  // Objects in scene order: file order (parents before children), then copies.
  const std::vector<GameObject*>& objects() const { return order_; }
  GameObject* Find(const std::string& name) const;
  std::vector<GameObject*> FindActiveWithTag(const std::string& tag) const;
  // Copies `original` and its children at top level, keeping transform and tag. The
  // copies' behaviours are bound like the original's, with references inside the copied
  // tree pointing into the copy. Awake runs at once if the copy is active.
  GameObject* Instantiate(const GameObject& original);

  GameObject* mainCamera() const;
  View view() const;
  // Whether the object's sprite shows inside the play field (see View::fieldHalfWidth).
  bool IsSeenByCamera(const GameObject& object) const;

  RoutineScheduler& routines() { return routines_; }
  Physics& physics() { return *physics_; }

  // Loader side.
  GameObject& CreateObject(std::string name, GameObject* parent);
  void AttachBehaviour(GameObject& object, const ClassInfo& info, std::unique_ptr<Behaviour> behaviour,
                       nlohmann::json fields);
  void MarkLoaded() { loadedObjects_ = order_.size(); }
  // Resolves an object reference of a scene file: a unique name, or a path of names.
  GameObject* ResolveReference(const std::string& ref, std::string* error) const;

  // Frame parts, called by the engine in frame order.
  void RunAwake();
  void DispatchButtons(const Input& input);
  void ApplyAnchors(const ScreenLayout& layout);
  void RunStarts();
  void RunUpdates();
  void AdvanceClips(float dt);
  void AdvanceParticles(float dt);
  void NotifyActivated(GameObject& object);

 private:
  void CallAwake(GameObject& object);
  Engine* engine_;
  std::string name_;
  std::string file_;
  std::vector<std::unique_ptr<GameObject>> storage_;
  std::vector<GameObject*> order_;
  size_t loadedObjects_ = 0;
  std::unordered_map<const Behaviour*, nlohmann::json> fieldSources_;
  struct PressState {
    int touchId;
    GameObject* button;
  };
  std::vector<PressState> presses_;
  RoutineScheduler routines_;
  std::unique_ptr<Physics> physics_;
  bool ready_ = false;  // creation steps run from the first RunAwake on
};

}  // namespace engine
