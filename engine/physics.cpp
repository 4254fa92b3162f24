#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

namespace {

struct Entry {
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;
  Vec3 appliedScale{0.0f, 0.0f, 0.0f};
  Vec2 appliedPosition{};
  float appliedAngle = 0.0f;
  bool enabled = false;
  uint32_t hideCount = 0;
};

class ContactBuffer : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override {
    auto* a = reinterpret_cast<GameObject*>(contact->GetFixtureA()->GetBody()->GetUserData().pointer);
    auto* b = reinterpret_cast<GameObject*>(contact->GetFixtureB()->GetBody()->GetUserData().pointer);
    if (a != nullptr && b != nullptr && a != b) pairs.emplace_back(a, b);
  }
  std::vector<std::pair<GameObject*, GameObject*>> pairs;
};

void Dispatch(GameObject& self, GameObject& other) {
  if (!self.activeInHierarchy()) return;
  // Copy: a handler may not add behaviours, but keep the loop independent of the vector.
  for (const auto& b : self.behaviours()) {
    if (!self.activeInHierarchy()) return;
    b->OnTriggerEnter(other);
  }
}

}  // namespace

struct Physics::Impl {
  explicit Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, 0.0f)) { world.SetContactListener(&contacts); }
  Scene& scene;
  b2World world;
  ContactBuffer contacts;
  std::vector<Entry> entries;

  void BuildFixture(Entry& e, Vec3 scale) {
    if (e.fixture != nullptr) {
      e.body->DestroyFixture(e.fixture);
      e.fixture = nullptr;
    }
    const Collider& c = *e.object->collider;
    b2FixtureDef def;
    def.isSensor = true;
    def.density = 1.0f;
    float sx = std::fabs(scale.x);
    float sy = std::fabs(scale.y);
    b2Vec2 offset(c.offset.x * scale.x, c.offset.y * scale.y);
    if (c.shape == ColliderShape::Circle) {
      b2CircleShape shape;
      shape.m_radius = std::max(0.001f, c.radius * std::max(sx, sy));
      shape.m_p = offset;
      def.shape = &shape;
      e.fixture = e.body->CreateFixture(&def);
    } else {
      b2PolygonShape shape;
      shape.SetAsBox(std::max(0.001f, c.size.x * sx * 0.5f), std::max(0.001f, c.size.y * sy * 0.5f), offset, 0.0f);
      def.shape = &shape;
      e.fixture = e.body->CreateFixture(&def);
    }
    e.appliedScale = scale;
  }

  void Sync(Entry& e, float dt) {
    GameObject& o = *e.object;
    bool active = o.activeInHierarchy();
    if (e.enabled && o.hideCount() != e.hideCount) {
      // Hidden and shown again since the last sub-step: it starts afresh, contacts too.
      e.body->SetEnabled(false);
      e.enabled = false;
    }
    e.hideCount = o.hideCount();
    if (!active) {
      if (e.enabled) {
        e.body->SetEnabled(false);
        e.enabled = false;
      }
      return;
    }
    if (o.body && dt > 0.0f) {
      Vec3 p = o.WorldPosition();
      o.SetWorldPosition({p.x + o.body->velocity.x * dt, p.y + o.body->velocity.y * dt, p.z});
    }
    Vec3 scale = o.WorldScale();
    if (!(scale == e.appliedScale) || e.fixture == nullptr) BuildFixture(e, scale);
    Vec2 pos = o.WorldPosition().xy();
    float angle = o.WorldRotation() * kDegToRad;
    if (!(pos == e.appliedPosition) || angle != e.appliedAngle) {
      e.body->SetTransform(b2Vec2(pos.x, pos.y), angle);
      e.appliedPosition = pos;
      e.appliedAngle = angle;
    }
    if (!e.enabled) {
      e.body->SetEnabled(true);
      e.enabled = true;
    }
  }
};

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

Physics::~Physics() = default;

void Physics::Register(GameObject& object) {
  if (!object.collider) return;
  b2BodyDef def;
  // Box2D only reports contacts that involve a dynamic body, so every collider is one;
  // the bodies never move by themselves (no gravity, no velocity inside Box2D).
  def.type = b2_dynamicBody;
  def.gravityScale = 0.0f;
  def.allowSleep = false;
  def.enabled = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
  Entry e;
  e.object = &object;
  e.body = impl_->world.CreateBody(&def);
  impl_->entries.push_back(e);
}

void Physics::Step(float frameTime) {
  int steps = std::max(1, static_cast<int>(std::ceil(frameTime / kMaxSubStep - 1e-4f)));
  float dt = frameTime / static_cast<float>(steps);
  lastSubSteps_ = steps;
  for (int i = 0; i < steps; ++i) {
    for (Entry& e : impl_->entries) impl_->Sync(e, dt);
    impl_->world.Step(dt, 1, 1);
    auto pairs = std::move(impl_->contacts.pairs);
    impl_->contacts.pairs.clear();
    for (auto& [a, b] : pairs) {
      Dispatch(*a, *b);
      Dispatch(*b, *a);
    }
  }
}

GameObject* Physics::OverlapPoint(Vec2 point) {
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<GameObject*> hits;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->IsEnabled() && f->TestPoint(p)) {
        hits.push_back(reinterpret_cast<GameObject*>(f->GetBody()->GetUserData().pointer));
      }
      return true;
    }
  } query;
  query.p = b2Vec2(point.x, point.y);
  b2AABB box;
  box.lowerBound = b2Vec2(point.x - 0.001f, point.y - 0.001f);
  box.upperBound = b2Vec2(point.x + 0.001f, point.y + 0.001f);
  impl_->world.QueryAABB(&query, box);
  GameObject* best = nullptr;
  for (GameObject* o : query.hits) {
    if (!o->activeInHierarchy()) continue;
    if (best == nullptr || o->WorldPosition().z < best->WorldPosition().z ||
        (o->WorldPosition().z == best->WorldPosition().z && o->orderIndex() < best->orderIndex())) {
      best = o;
    }
  }
  return best;
}

}  // namespace engine
