#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/body2d.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/clip_player.h"
#include "engine/collider.h"
#include "engine/particle_system.h"
#include "engine/sound_source.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/transform.h"

namespace engine {

class Behaviour;
class Scene;

// Keeps an object at a fixed distance from an edge of the view, whatever the window's shape.
struct Anchor {
  enum class Edge { None, Left, Right, Top, Bottom };
  Edge x = Edge::None;  // Left or Right: position.x is the distance inward from that edge
  Edge y = Edge::None;  // Top or Bottom: position.y likewise
  Vec2 offset{};
};

// Buttons and clip events may call this on any object, with 1 to show it and 0 to hide it.
inline constexpr const char* kSetActiveOperation = "SetActive";

// A node of the scene tree. Components are optional; behaviours run the game's logic.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // Shown or hidden by itself; active in the scene only when every parent is active too.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void AddChild(GameObject* child);
  // A descendant by a path of names ("a/b"); "" is this object.
  GameObject* FindDescendant(const std::string& path);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  float WorldRotation() const;
  Vec3 WorldScale() const;
  // Local point to world, through every parent.
  Vec2 LocalToWorld(Vec2 local) const;

  Anchor anchor;
  // Part of the play: drawn only inside the play field, with everything under it, so a
  // window wider or taller than the field never shows it in the scenery around it.
  bool inField = false;
  bool InPlayField() const;

  std::optional<Sprite> sprite;
  std::optional<Text> text;
  std::optional<Collider> collider;
  std::optional<Body2D> body;
  std::optional<ClipPlayer> clips;
  std::optional<Animator> animator;
  std::optional<ParticleSystem> particles;
  std::optional<Button> button;
  std::optional<SoundSource> sound;
  std::optional<Camera> camera;

  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  void AddBehaviour(std::unique_ptr<Behaviour> behaviour);
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    }
    return nullptr;
  }
  // The first behaviour whose class offers the named operation.
  Behaviour* FindOperation(const std::string& op) const;

  Scene& scene() const { return *scene_; }
  // Position in scene order (load order, then copies in the order made).
  size_t orderIndex() const { return orderIndex_; }
  // Counts the times this object was hidden, so physics can drop contacts of a reused copy.
  uint32_t hideCount() const { return hideCount_; }

 private:
  friend class Scene;
  void NotifyActivated();
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  size_t orderIndex_ = 0;
  uint32_t hideCount_ = 0;
};

}  // namespace engine
