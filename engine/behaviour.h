#pragma once

#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;
class Routine;
struct ClassInfo;

// Base of every scripted class. The engine calls the steps for active objects only, in
// scene order: Awake when the object is first active, Start once before its first frame,
// Update every frame, OnTriggerEnter when its collider starts to touch another.
class Behaviour {
 public:
  virtual ~Behaviour() = default;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnTriggerEnter(GameObject& other) { (void)other; }

  // The copies this behaviour makes of other objects when it starts, so that a scene's
  // totals are known, and bounded, when it loads.
  struct Copies {
    const GameObject* original = nullptr;
    int count = 0;
  };
  virtual void PlannedCopies(std::vector<Copies>& out) const { (void)out; }

  GameObject& gameObject() const { return *owner_; }
  Scene& scene() const;
  Engine& engine() const;
  const ClassInfo& classInfo() const { return *info_; }

  // Runs the routine's first part now; the engine resumes it after each wait.
  void StartRoutine(Routine routine);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class Scene;
  friend class SceneLoader;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
};

}  // namespace engine
