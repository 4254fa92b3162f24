/*
 * Implements the scene tree's node: its active state, its place in the tree, conversion between
 * local and world space, and lookup of children and behaviours. World values are not cached; they
 * are worked out on each call by walking the parent pointers up to the root, so a change to a
 * parent shows at once in everything below it. SetWorldPosition runs that conversion backwards and
 * stores only a local position.
 */
#include "engine/game_object.h"

#include "engine/behaviour.h"
#include "engine/class_registry.h"
#include "engine/scene.h"
#include "engine/state_math.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

bool GameObject::InPlayField() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (o->inField) return true;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  // Counts only this object's own switch to hidden; hiding a parent leaves the count as it was.
  if (!active) ++hideCount_;
  // Showing an object under a hidden parent notifies nobody, because it is still not active in the
  // scene.
  if (!wasActive && activeInHierarchy()) scene_->NotifyActivated(*this);
}

// The child is held by plain pointer and is not owned here, so destroying the parent does not
// destroy it.
void GameObject::AddChild(GameObject* child) {
  child->parent_ = this;
  children_.push_back(child);
}

// Takes the first child that matches each name and never goes back: for "a/b" with two children
// named "a", only the first is searched for "b". A missing name gives null.
GameObject* GameObject::FindDescendant(const std::string& path) {
  GameObject* current = this;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    GameObject* next = nullptr;
    for (GameObject* c : current->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return current;
}

// Each level scales first, then rotates, then adds the position; another order would give a
// different point once scale and rotation are both set.
Vec2 GameObject::LocalToWorld(Vec2 local) const {
  Vec2 p = local;
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    const Transform& t = o->transform_;
    Vec2 scaled{p.x * t.scale.x, p.y * t.scale.y};
    float r = t.rotation * kDegToRad;
    float c = Cos(r);
    float s = Sin(r);
    p = Vec2{scaled.x * c - scaled.y * s + t.position.x, scaled.x * s + scaled.y * c + t.position.y};
  }
  return p;
}

Vec3 GameObject::WorldPosition() const {
  if (parent_ == nullptr) return transform_.position;
  Vec2 xy = parent_->LocalToWorld(transform_.position.xy());
  // Depth simply adds up through the parents; scale and rotation touch only x and y.
  return {xy.x, xy.y, parent_->WorldPosition().z + transform_.position.z};
}

void GameObject::SetWorldPosition(Vec3 world) {
  if (parent_ == nullptr) {
    transform_.position = world;
    return;
  }
  // Invert the parent's transform chain for x and y.
  Vec3 parentPos = parent_->WorldPosition();
  // Undoes the parent's rotation before its scale, the reverse of LocalToWorld. With an unrotated
  // parent at x 10 and scale 2, world x 14 becomes local x 2. A scale of zero is divided as 1 to
  // avoid dividing by zero.
  float r = -parent_->WorldRotation() * kDegToRad;
  float c = Cos(r);
  float s = Sin(r);
  float dx = world.x - parentPos.x;
  float dy = world.y - parentPos.y;
  Vec3 ps = parent_->WorldScale();
  float lx = (dx * c - dy * s) / (ps.x != 0.0f ? ps.x : 1.0f);
  float ly = (dx * s + dy * c) / (ps.y != 0.0f ? ps.y : 1.0f);
  transform_.position = {lx, ly, world.z - parentPos.z};
}

float GameObject::WorldRotation() const {
  float r = 0.0f;
  for (const GameObject* o = this; o != nullptr; o = o->parent_) r += o->transform_.rotation;
  return r;
}

Vec3 GameObject::WorldScale() const {
  Vec3 s{1.0f, 1.0f, 1.0f};
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    s = {s.x * o->transform_.scale.x, s.y * o->transform_.scale.y, s.z * o->transform_.scale.z};
  }
  return s;
}

void GameObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
  behaviour->owner_ = this;
  behaviours_.push_back(std::move(behaviour));
}

Behaviour* GameObject::FindOperation(const std::string& op) const {
  for (const auto& b : behaviours_) {
    if (b->classInfo().FindOperation(op) != nullptr) return b.get();
  }
  return nullptr;
}

}  // namespace engine
