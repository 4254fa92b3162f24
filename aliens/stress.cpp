#include "aliens/stress.h"

#include "aliens/object_pooler.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/se_manager.h"
#include "frontend/test_manager_values.h"

namespace game {

void stress::Start() {
  const int k = engine().random().Range(1, 3);
  const float v = engine().random().Range(0.1f, 4.0f);
  spin = k == 2 ? v : -v;
}

void stress::Update() {
  engine::GameObject& self = gameObject();
  self.transform().rotation += spin * 90.0f * engine().time().deltaTime();
  // One that slipped past the shield only ever flies further out: once it has left the
  // view on its way out, it goes back to the pool instead of flying on for good.
  if (self.body) {
    const engine::Vec2 p = self.WorldPosition().xy();
    const engine::Vec2 v = self.body->velocity;
    if (p.x * v.x + p.y * v.y > 0.0f && !scene().IsSeenByCamera(self)) self.SetActive(false);
  }
}

void stress::OnTriggerEnter(engine::GameObject& other) {
  engine::GameObject& self = gameObject();
  // Shot down: only where the player can see it.
  if (scene().IsSeenByCamera(self) && other.tag() == "laser") {
    PlaySound(&SEmanager::PlayExplosion2SE);
    self.SetActive(false);
    ShowEffect("pfx");
  }
  if (other.tag() == "shield") {
    PlaySound(&SEmanager::PlayExplosion1SE);
    ShowEffect("FX");
    // The whole shield flickers with the blow, if it has a clip for it.
    if (other.clips) other.clips->Play("hit");
    TestManagerValues::senergy -= 1;
    TestManagerValues::sh = 1;
    // The half opposite to the side it struck; the centre line shocks neither.
    const float x = self.WorldPosition().x;
    if (x > 0.0f) {
      TestManagerValues::lB = 1;
    } else if (x < 0.0f) {
      TestManagerValues::rB = 1;
    }
    self.SetActive(false);
  }
  if (other.tag() == "shockwave") {
    PlaySound(&SEmanager::PlayExplosion2SE);
    self.SetActive(false);
    ShowEffect("pfx");
  }
}

void stress::ShowEffect(const std::string& tag) {
  ObjectPooler* pool = ObjectPooler::SharedInstance;
  engine::GameObject* effect = pool != nullptr ? pool->GetPooledObject(tag) : nullptr;
  if (effect == nullptr) return;
  effect->SetWorldPosition(gameObject().WorldPosition());
  effect->transform().rotation = gameObject().WorldRotation();
  // Sized to the alien: a big one bursts bigger.
  const engine::Vec3 size = gameObject().WorldScale();
  effect->transform().scale = {size.x, size.y, 1.0f};
  effect->SetActive(true);
}

void stress::Register(engine::ClassRegistry& registry) { registry.Add<stress>("stress"); }

}  // namespace game
