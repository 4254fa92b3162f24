#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_error.h"

namespace engine {

namespace {

constexpr int kNoProxy = b2_nullNode;

// One collider. Only a shown collider that takes part in contacts has a proxy in the
// tree of its layer; a hidden one costs the broad phase nothing.
struct Entry {
  GameObject* object = nullptr;
  int layer = 0;
  uint32_t category = 1;
  uint32_t mask = ~0u;
  bool queryOnly = false;
  bool isCircle = true;
  b2CircleShape circle;
  b2PolygonShape box;
  b2Transform xf{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
  b2AABB aabb{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
  int proxy = kNoProxy;
  bool shaped = false;
  bool moved = false;
  bool losingContacts = false;  // marked only while its contacts are swept out
  Vec3 appliedScale{0.0f, 0.0f, 0.0f};
  Vec2 appliedPosition{};
  float appliedAngle = 0.0f;
  bool enabled = false;
  uint32_t hideCount = 0;

  const b2Shape& shape() const {
    if (isCircle) return circle;
    return box;
  }
};

struct Contact {
  int a;
  int b;
  bool touching;
};

uint64_t PairKey(int a, int b) {
  const auto lo = static_cast<uint32_t>(std::min(a, b));
  const auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

void Dispatch(GameObject& self, GameObject& other) {
  if (!self.activeInHierarchy()) return;
  for (const auto& b : self.behaviours()) {
    if (!self.activeInHierarchy()) return;
    b->OnTriggerEnter(other);
  }
}

}  // namespace

// Contacts are found the way Box2D's contact manager finds them (fat AABBs in dynamic
// trees, shape overlap by b2TestOverlap, a contact begins when its shapes start to
// overlap), without a world: nothing here needs mass, islands or solvers, and each
// layer has its own tree, so the broad phase only ever pairs layers that meet.
struct Physics::Impl {
  explicit Impl(Scene& s) : scene(s) { trees.push_back(std::make_unique<b2DynamicTree>()); }
  Scene& scene;
  std::vector<Entry> entries;
  std::vector<std::string> layerNames{""};
  std::vector<uint32_t> layerMasks{~0u};  // union of the masks of a layer's colliders
  std::vector<std::unique_ptr<b2DynamicTree>> trees;
  std::vector<int> queryOnly;  // entries that answer point queries only
  std::vector<int> movedList;
  std::vector<int> leftTree;  // entries whose proxy went since the last sweep of contacts
  std::vector<Contact> contacts;  // oldest first
  std::unordered_set<uint64_t> pairs;
  std::vector<std::pair<int, int>> begun;  // entry ids, lower first

  int LayerIndex(const std::string& name) {
    for (size_t i = 0; i < layerNames.size(); ++i) {
      if (layerNames[i] == name) return static_cast<int>(i);
    }
    // A layer is a bit of a mask; one more would quietly land in the default layer.
    if (layerNames.size() >= static_cast<size_t>(kMaxLayers)) {
      throw SceneError(scene.file(), "", "at most " + std::to_string(kMaxLayers - 1) +
                                             " contact layers in a scene; '" + name + "' is one too many");
    }
    layerNames.push_back(name);
    layerMasks.push_back(0u);
    trees.push_back(std::make_unique<b2DynamicTree>());
    return static_cast<int>(layerNames.size() - 1);
  }

  // Whether some collider of either layer hits the other, so their trees are searched together.
  bool LayerTreesPair(int l, int k) const {
    return (layerMasks[l] & (1u << k)) != 0u || (layerMasks[k] & (1u << l)) != 0u;
  }

  // Whether the two colliders' categories and masks let them touch.
  static bool MasksAllow(const Entry& a, const Entry& b) {
    return (a.mask & b.category) != 0u || (b.mask & a.category) != 0u;
  }

  void BuildShape(Entry& e, Vec3 scale) {
    const Collider& c = *e.object->collider;
    const float sx = std::fabs(scale.x);
    const float sy = std::fabs(scale.y);
    const b2Vec2 offset(c.offset.x * scale.x, c.offset.y * scale.y);
    if (c.shape == ColliderShape::Circle) {
      e.isCircle = true;
      e.circle.m_radius = std::max(0.001f, c.radius * std::max(sx, sy));
      e.circle.m_p = offset;
    } else {
      e.isCircle = false;
      e.box.SetAsBox(std::max(0.001f, c.size.x * sx * 0.5f), std::max(0.001f, c.size.y * sy * 0.5f), offset, 0.0f);
    }
    e.appliedScale = scale;
    e.shaped = true;
  }

  void Disable(int i) {
    Entry& e = entries[static_cast<size_t>(i)];
    e.enabled = false;
    if (e.proxy != kNoProxy) {
      trees[static_cast<size_t>(e.layer)]->DestroyProxy(e.proxy);
      e.proxy = kNoProxy;
      leftTree.push_back(i);
    }
  }

  void Enable(int i) {
    Entry& e = entries[static_cast<size_t>(i)];
    e.enabled = true;
    if (e.queryOnly) return;
    e.shape().ComputeAABB(&e.aabb, e.xf, 0);
    e.proxy = trees[static_cast<size_t>(e.layer)]->CreateProxy(e.aabb, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    Moved(i);
  }

  void Moved(int i) {
    Entry& e = entries[static_cast<size_t>(i)];
    if (e.moved) return;
    e.moved = true;
    movedList.push_back(i);
  }

  void Sync(int i, float dt) {
    Entry& e = entries[static_cast<size_t>(i)];
    GameObject& o = *e.object;
    const bool active = o.activeInHierarchy();
    if (e.enabled && o.hideCount() != e.hideCount) {
      // Hidden and shown again since the last sub-step: it starts afresh, contacts too.
      Disable(i);
    }
    e.hideCount = o.hideCount();
    if (!active) {
      if (e.enabled) Disable(i);
      return;
    }
    if (o.body && dt > 0.0f) {
      const Vec3 p = o.WorldPosition();
      o.SetWorldPosition({p.x + o.body->velocity.x * dt, p.y + o.body->velocity.y * dt, p.z});
    }
    const Vec3 scale = o.WorldScale();
    if (!(scale == e.appliedScale) || !e.shaped) {
      // A new shape: its contacts begin again, as with a new fixture.
      if (e.enabled) Disable(i);
      BuildShape(e, scale);
    }
    const Vec2 pos = o.WorldPosition().xy();
    const float angle = o.WorldRotation() * kDegToRad;
    const bool transformed = !(pos == e.appliedPosition) || angle != e.appliedAngle;
    if (transformed) {
      e.xf.Set(b2Vec2(pos.x, pos.y), angle);
      e.appliedPosition = pos;
      e.appliedAngle = angle;
    }
    if (!e.enabled) {
      Enable(i);
    } else if (transformed && !e.queryOnly) {
      e.shape().ComputeAABB(&e.aabb, e.xf, 0);
      if (trees[static_cast<size_t>(e.layer)]->MoveProxy(e.proxy, e.aabb, b2Vec2(0.0f, 0.0f))) Moved(i);
    }
  }

  void DropContactsOfLeftTree() {
    if (leftTree.empty()) return;
    // An entry that left its tree and came back in the same sub-step has a new proxy;
    // its old contacts go all the same.
    for (int i : leftTree) entries[static_cast<size_t>(i)].losingContacts = true;
    std::erase_if(contacts, [&](const Contact& c) {
      if (!entries[static_cast<size_t>(c.a)].losingContacts && !entries[static_cast<size_t>(c.b)].losingContacts) {
        return false;
      }
      pairs.erase(PairKey(c.a, c.b));
      return true;
    });
    for (int i : leftTree) entries[static_cast<size_t>(i)].losingContacts = false;
    leftTree.clear();
  }

  void FindNewContacts() {
    for (int m : movedList) {
      const Entry& me = entries[static_cast<size_t>(m)];
      if (me.proxy == kNoProxy) continue;
      const b2AABB fat = trees[static_cast<size_t>(me.layer)]->GetFatAABB(me.proxy);
      for (size_t k = 0; k < trees.size(); ++k) {
        if (!LayerTreesPair(me.layer, static_cast<int>(k))) continue;
        struct Query {
          Impl* impl;
          int m;
          b2DynamicTree* tree;
          bool QueryCallback(int32 proxy) {
            const int other = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxy)));
            impl->AddPair(m, other);
            return true;
          }
        } query{this, m, trees[k].get()};
        trees[k]->Query(&query, fat);
      }
    }
    for (int m : movedList) entries[static_cast<size_t>(m)].moved = false;
    movedList.clear();
  }

  void AddPair(int a, int b) {
    if (a == b) return;
    const Entry& ea = entries[static_cast<size_t>(a)];
    const Entry& eb = entries[static_cast<size_t>(b)];
    if (ea.object == eb.object || !MasksAllow(ea, eb)) return;
    if (!pairs.insert(PairKey(a, b)).second) return;
    contacts.push_back({std::min(a, b), std::max(a, b), false});
  }

  void Collide() {
    bool anyGone = false;
    for (size_t n = contacts.size(); n-- > 0;) {
      Contact& c = contacts[n];
      const Entry& ea = entries[static_cast<size_t>(c.a)];
      const Entry& eb = entries[static_cast<size_t>(c.b)];
      const b2AABB& fa = trees[static_cast<size_t>(ea.layer)]->GetFatAABB(ea.proxy);
      const b2AABB& fb = trees[static_cast<size_t>(eb.layer)]->GetFatAABB(eb.proxy);
      if (!b2TestOverlap(fa, fb)) {
        pairs.erase(PairKey(c.a, c.b));
        c.a = -1;
        anyGone = true;
        continue;
      }
      const bool touching = b2TestOverlap(&ea.shape(), 0, &eb.shape(), 0, ea.xf, eb.xf);
      if (touching && !c.touching) begun.emplace_back(c.a, c.b);
      c.touching = touching;
    }
    if (!anyGone) return;
    std::erase_if(contacts, [](const Contact& c) { return c.a < 0; });
  }
};

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

Physics::~Physics() = default;

void Physics::Register(GameObject& object) {
  if (!object.collider) return;
  const Collider& c = *object.collider;
  Entry e;
  e.object = &object;
  e.queryOnly = c.queryOnly;
  e.layer = impl_->LayerIndex(c.layer);
  e.category = 1u << e.layer;
  if (c.layer.empty()) {
    e.mask = ~0u;
  } else {
    e.mask = 0u;
    for (const std::string& hit : c.hits) {
      e.mask |= 1u << impl_->LayerIndex(hit);
    }
  }
  impl_->layerMasks[static_cast<size_t>(e.layer)] |= e.mask;
  const int index = static_cast<int>(impl_->entries.size());
  impl_->entries.push_back(e);
  if (e.queryOnly) impl_->queryOnly.push_back(index);
}

int Physics::ProxyCount() const {
  int n = 0;
  for (const Entry& e : impl_->entries) n += e.proxy != kNoProxy ? 1 : 0;
  return n;
}

int Physics::LayerCount() const { return static_cast<int>(impl_->layerNames.size()); }

void Physics::Step(float frameTime) {
  const int steps = std::max(1, static_cast<int>(std::ceil(frameTime / kMaxSubStep - 1e-4f)));
  const float dt = frameTime / static_cast<float>(steps);
  lastSubSteps_ = steps;
  Impl& p = *impl_;
  for (int s = 0; s < steps; ++s) {
    const int count = static_cast<int>(p.entries.size());
    for (int i = 0; i < count; ++i) p.Sync(i, dt);
    p.DropContactsOfLeftTree();
    p.FindNewContacts();
    p.Collide();
    // Handed out by the entries' ids, not in the order the trees happened to pair them,
    // so play does not hang on how Box2D walks its trees.
    auto begun = std::move(p.begun);
    p.begun.clear();
    std::sort(begun.begin(), begun.end());
    for (auto [a, b] : begun) {
      GameObject& oa = *p.entries[static_cast<size_t>(a)].object;
      GameObject& ob = *p.entries[static_cast<size_t>(b)].object;
      Dispatch(oa, ob);
      Dispatch(ob, oa);
    }
  }
}

GameObject* Physics::OverlapPoint(Vec2 point) {
  const Impl& p = *impl_;
  const b2Vec2 q(point.x, point.y);
  GameObject* best = nullptr;
  auto consider = [&](const Entry& e) {
    if (!e.enabled || !e.shape().TestPoint(e.xf, q)) return;
    GameObject* o = e.object;
    if (!o->activeInHierarchy()) return;
    if (best == nullptr || o->WorldPosition().z < best->WorldPosition().z ||
        (o->WorldPosition().z == best->WorldPosition().z && o->orderIndex() < best->orderIndex())) {
      best = o;
    }
  };
  for (int i : p.queryOnly) consider(p.entries[static_cast<size_t>(i)]);
  b2AABB box;
  box.lowerBound = b2Vec2(point.x - 0.001f, point.y - 0.001f);
  box.upperBound = b2Vec2(point.x + 0.001f, point.y + 0.001f);
  for (const auto& tree : p.trees) {
    struct Query {
      const Impl* impl;
      const b2DynamicTree* tree;
      decltype(consider)* each;
      bool QueryCallback(int32 proxy) {
        const int i = static_cast<int>(reinterpret_cast<intptr_t>(tree->GetUserData(proxy)));
        (*each)(impl->entries[static_cast<size_t>(i)]);
        return true;
      }
    } query{&p, tree.get(), &consider};
    tree->Query(&query, box);
  }
  return best;
}

}  // namespace engine
