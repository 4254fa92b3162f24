/*
 * Keeps a scene's objects in creation order and runs the parts of a frame over them. storage_ owns
 * the objects, while order_ is the sequence the searches and frame parts walk. RunAwake sets
 * ready_, after which NotifyActivated runs Awake itself for newly activated objects; RunStarts
 * must then reach a behaviour before RunUpdates will update it. Instantiate copies a tree, binds
 * its behaviours again from the JSON kept in fieldSources_, and redirects references and button
 * calls to the copy. DispatchButtons carries presses from one call to the next in presses_.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/behaviour.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_error.h"
#include "engine/state_math.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, std::string file)
    : engine_(&engine), name_(std::move(name)), file_(std::move(file)), physics_(std::make_unique<Physics>(*this)) {}

Scene::~Scene() {
  // Routines may refer to objects: end them before the objects go.
  routines_.Clear();
  // Physics goes next, while storage_ still holds the objects; member destruction frees those
  // afterwards.
  physics_.reset();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  // Each object has its own heap allocation, so pointers and references to it stay valid when the
  // vectors grow. Iterators into order_ do not, which is why loops that run behaviour code use
  // indexes.
  storage_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* o = storage_.back().get();
  o->orderIndex_ = order_.size();
  order_.push_back(o);
  if (parent != nullptr) parent->AddChild(o);
  return *o;
}

void Scene::AttachBehaviour(GameObject& object, const ClassInfo& info, std::unique_ptr<Behaviour> behaviour,
                            nlohmann::json fields) {
  behaviour->info_ = &info;
  // Instantiate binds copies from this JSON. The key is the behaviour's address, which moving the
  // unique_ptr into the object does not change.
  fieldSources_[behaviour.get()] = std::move(fields);
  object.AddBehaviour(std::move(behaviour));
}

GameObject* Scene::Find(const std::string& name) const {
  for (GameObject* o : order_) {
    if (o->name() == name) return o;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindActiveWithTag(const std::string& tag) const {
  std::vector<GameObject*> found;
  for (GameObject* o : order_) {
    if (o->tag() == tag && o->activeInHierarchy()) found.push_back(o);
  }
  return found;
}

GameObject* Scene::ResolveReference(const std::string& ref, std::string* error) const {
  // Once MarkLoaded has run, only loaded objects are searched. With 10 loaded objects, a copy that
  // shares its original's name sits at index 10 or later and cannot make the name ambiguous.
  size_t limit = loadedObjects_ == 0 ? order_.size() : loadedObjects_;
  size_t slash = ref.find('/');
  // Without a slash the position is npos and head is the whole reference; "A/B/C" gives head "A"
  // and leaves "B/C" for FindDescendant.
  std::string head = ref.substr(0, slash);
  std::vector<GameObject*> matches;
  for (size_t i = 0; i < limit; ++i) {
    GameObject* o = order_[i];
    if (o->name() != head) continue;
    if (slash != std::string::npos && o->parent() != nullptr) continue;  // paths start at the top
    matches.push_back(o);
  }
  if (matches.empty()) {
    *error = slash == std::string::npos ? "no object named '" + ref + "'" : "no top-level object named '" + head + "'";
    return nullptr;
  }
  if (matches.size() > 1) {
    *error = "more than one object is named '" + head + "'; name it by its path, e.g. \"parent/" + head + "\"";
    return nullptr;
  }
  if (slash == std::string::npos) return matches.front();
  GameObject* found = matches.front()->FindDescendant(ref.substr(slash + 1));
  if (found == nullptr) *error = "no object at path '" + ref + "'";
  return found;
}

namespace {

// Binds a copy's behaviours: references into the copied tree go to the copy.
class CloneBindContext : public BindContext {
 public:
  CloneBindContext(const Scene& scene, const std::unordered_map<const GameObject*, GameObject*>& map)
      : scene_(scene), map_(map) {}
  GameObject* ResolveObject(const nlohmann::json& value, const std::string& jsonPath) override {
    if (value.is_null()) return nullptr;
    std::string error;
    GameObject* o = scene_.ResolveReference(value.get<std::string>(), &error);
    if (o == nullptr) Fail(jsonPath, error);
    // The lookup by name yields an object that existed before the copy. If it belongs to the tree
    // being copied, map_ swaps it for its counterpart; an object outside the tree is shared.
    auto it = map_.find(o);
    return it == map_.end() ? o : it->second;
  }
  std::string ResolveAsset(const nlohmann::json& value, const std::string&) override {
    return value.get<std::string>();  // checked when the original loaded
  }
  [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) override {
    throw SceneError(scene_.file(), jsonPath, what);
  }

 private:
  const Scene& scene_;
  const std::unordered_map<const GameObject*, GameObject*>& map_;
};

void CopyTree(Scene& scene, const GameObject& from, GameObject* parent, std::vector<std::pair<const GameObject*, GameObject*>>& pairs,
              std::unordered_map<const GameObject*, GameObject*>& map) {
  GameObject& to = scene.CreateObject(from.name(), parent);
  to.SetTag(from.tag());
  if (!from.activeSelf()) to.SetActive(false);
  to.transform() = from.transform();
  to.anchor = from.anchor;
  to.inField = from.inField;
  to.sprite = from.sprite;
  to.text = from.text;
  to.collider = from.collider;
  to.body = from.body;
  to.clips = from.clips;
  to.animator = from.animator;
  to.particles = from.particles;
  if (to.particles) to.particles->Reserve();
  // The copied calls still point at the original targets and behaviours until Instantiate
  // redirects them.
  to.button = from.button;
  to.sound = from.sound;
  to.camera = from.camera;
  // Parents enter pairs before their children, and siblings keep their order, so behaviours are
  // later attached in the order of the original tree.
  pairs.emplace_back(&from, &to);
  map[&from] = &to;
  for (const GameObject* c : from.children()) CopyTree(scene, *c, &to, pairs, map);
}

}  // namespace

GameObject* Scene::Instantiate(const GameObject& original) {
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::unordered_map<const GameObject*, GameObject*> map;
  bool wasReady = ready_;
  ready_ = false;  // no Awake until the whole copy is bound
  CopyTree(*this, original, nullptr, pairs, map);
  // The copy sits at top level with the original's world placement.
  GameObject* root = map[&original];
  // Without a parent, local values are world values. Descendants keep their copied local
  // transforms, which follow from the root.
  root->transform().position = original.WorldPosition();
  root->transform().rotation = original.WorldRotation();
  root->transform().scale = original.WorldScale();
  CloneBindContext ctx(*this, map);
  std::unordered_map<const Behaviour*, Behaviour*> behaviourMap;
  for (auto& [from, to] : pairs) {
    for (const auto& b : from->behaviours()) {
      const ClassInfo& info = b->classInfo();
      auto copy = info.create();
      auto src = fieldSources_.find(b.get());
      // Copied rather than moved: the original keeps its record, and the new behaviour gets its
      // own, so the copy can be instantiated in turn.
      nlohmann::json fields = src != fieldSources_.end() ? src->second : nlohmann::json::object();
      for (const auto& [key, value] : fields.items()) {
        info.FindField(key)->bind(*copy, value, ctx, "/" + key);
      }
      behaviourMap[b.get()] = copy.get();
      AttachBehaviour(*to, info, std::move(copy), std::move(fields));
    }
  }
  // This needs a second pass, because a button may call a behaviour on an object later in pairs,
  // and behaviourMap is complete only when the first pass has ended.
  for (auto& [from, to] : pairs) {
    if (to->button) {
      for (BoundCall& call : to->button->onClick) {
        auto t = map.find(call.target);
        if (t != map.end()) call.target = t->second;
        // A call without a behaviour has a null pointer here, is not found in the map and stays
        // null.
        auto b = behaviourMap.find(call.behaviour);
        if (b != behaviourMap.end()) call.behaviour = b->second;
      }
    }
    if (to->collider) physics_->Register(*to);
  }
  // Restored before the notification, which tests it. If the scene is not ready yet, the copy is
  // in order_ and RunAwake reaches it later.
  ready_ = wasReady;
  if (ready_ && root->activeInHierarchy()) NotifyActivated(*root);
  return root;
}

GameObject* Scene::mainCamera() const {
  for (GameObject* o : order_) {
    if (o->camera && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

View Scene::view() const {
  GameObject* cam = mainCamera();
  // With no active camera the view falls back to the origin and a half height of 5.
  if (cam == nullptr) return View({0.0f, 0.0f}, 5.0f, engine_->screen());
  return View(cam->WorldPosition().xy(), cam->camera->halfHeight, engine_->screen());
}

bool Scene::IsSeenByCamera(const GameObject& object) const {
  if (!object.sprite || !object.sprite->visible || !object.activeInHierarchy()) return false;
  Vec3 s = object.WorldScale();
  float hw = std::fabs(object.sprite->size.x * s.x) * 0.5f;
  float hh = std::fabs(object.sprite->size.y * s.y) * 0.5f;
  float r = object.WorldRotation() * kDegToRad;
  float c = std::fabs(Cos(r));
  float sn = std::fabs(Sin(r));
  // Half extents of the upright box around the rotated sprite. A 4 by 2 sprite has hw 2 and hh 1;
  // turned by 90 degrees, c is 0 and sn is 1, giving ex 1 and ey 2.
  float ex = hw * c + hh * sn;
  float ey = hw * sn + hh * c;
  Vec2 p = object.WorldPosition().xy();
  // The field, not the whole window: around it is scenery, where nothing is in play yet.
  return view().OverlapsField({p.x - ex, p.y - ey}, {p.x + ex, p.y + ey});
}

void Scene::CallAwake(GameObject& object) {
  for (size_t i = 0; i < object.behaviours().size(); ++i) {
    Behaviour* b = object.behaviours()[i].get();
    if (b->awoken_) continue;
    // Set before the call, so an Awake that leads back here does not run a second time.
    b->awoken_ = true;
    b->Awake();
  }
}

void Scene::NotifyActivated(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  if (object.particles) object.particles->Restart();
  if (object.clips) object.clips->PlayAutoplay();
  if (ready_) CallAwake(object);
  for (GameObject* c : object.children()) {
    // The parent was active on entry, so the child's own flag decides, and an inactive child cuts
    // off its subtree. The call tests the whole hierarchy again, in case an Awake has just
    // switched something off.
    if (c->activeSelf()) NotifyActivated(*c);
  }
}

void Scene::RunAwake() {
  // Set before the loop, so an object instantiated by an Awake gets its own Awake at once. The
  // loop reads the size anew and visits that object too, where awoken_ prevents a repeat.
  ready_ = true;
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    if (o->activeInHierarchy()) {
      if (o->particles) o->particles->Restart();
      if (o->clips) o->clips->PlayAutoplay();
      CallAwake(*o);
    }
  }
}

namespace {
bool Contains(const GameObject& o, Vec2 p) {
  Vec2 c = o.WorldPosition().xy();
  Vec3 s = o.WorldScale();
  // The absolute value keeps mirrored objects with a negative scale clickable. A button of width 2
  // and scale 1.5 at x 4 accepts 2.5 to 5.5, edges included.
  float hw = std::fabs(o.button->size.x * s.x) * 0.5f;
  float hh = std::fabs(o.button->size.y * s.y) * 0.5f;
  return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}
}  // namespace

void Scene::DispatchButtons(const Input& input) {
  View v = view();
  // Calls are collected and run after the touches are handled, so the hit test of a later touch
  // does not see what an earlier button's operation changed.
  std::vector<BoundCall> toCall;
  for (const Touch& t : input.touches()) {
    Vec2 world = v.ScreenToWorld(t.position);
    if (t.phase == TouchPhase::Began) {
      GameObject* top = nullptr;
      for (GameObject* o : order_) {
        if (!o->button || !o->activeInHierarchy() || !Contains(*o, world)) continue;
        int order = o->sprite ? o->sprite->order : 0;
        int topOrder = top != nullptr && top->sprite ? top->sprite->order : 0;
        // On equal order the later object in scene order wins. A button without a sprite counts as
        // order 0.
        if (top == nullptr || order >= topOrder) top = o;
      }
      if (top != nullptr) presses_.push_back({t.id, top});
    } else if (t.phase == TouchPhase::Ended) {
      for (auto it = presses_.begin(); it != presses_.end(); ++it) {
        if (it->touchId != t.id) continue;
        // Taken out before the erase, which invalidates the iterator; the break below then leaves
        // the loop without using it again.
        GameObject* b = it->button;
        presses_.erase(it);
        // A click needs the finger to lift over the button it first touched, and that button must
        // still be active.
        if (b->activeInHierarchy() && Contains(*b, world)) {
          if (FrameTap* tap = engine_->frameTap()) tap->ButtonTapped(*b);
          for (const BoundCall& call : b->button->onClick) toCall.push_back(call);
        }
        break;
      }
    }
  }
  // Forget presses whose finger is gone without an end.
  std::erase_if(presses_, [&](const PressState& p) {
    return std::none_of(input.touches().begin(), input.touches().end(), [&](const Touch& t) { return t.id == p.touchId; });
  });
  for (const BoundCall& call : toCall) {
    if (call.behaviour == nullptr) {
      // A missing argument means 1, so the target is switched on; 0 switches it off. This branch
      // comes before the activity test below, which would otherwise keep an inactive target from
      // being switched on.
      if (call.op == kSetActiveOperation) call.target->SetActive(call.arg.value_or(1) != 0);
      continue;
    }
    // Tested at call time, since an earlier call in the same list may have switched this target
    // off.
    if (!call.target->activeInHierarchy()) continue;
    const OperationInfo* op = call.behaviour->classInfo().FindOperation(call.op);
    if (op != nullptr) op->call(*call.behaviour, call.arg.value_or(0));
  }
}

void Scene::ApplyAnchors(const ScreenLayout& layout) {
  GameObject* cam = mainCamera();
  View v({0.0f, 0.0f}, cam != nullptr ? cam->camera->halfHeight : 5.0f, layout.screen);
  const SafeArea safe = layout.safe;
  // Insets of zero or less count as none. With a half height of 5 and 100 pixels per unit, a top
  // inset of 100 pixels puts top at 4, and an offset of -0.5 then places the object at y 3.5.
  auto units = [&](int pixels) { return pixels > 0 ? static_cast<float>(pixels) / v.pixelsPerUnit() : 0.0f; };
  // Sideways the edges are the field's, where the aliens come in: a wide window's scenery
  // holds nothing anchored. Upwards and downwards they are the screen's, inside what the
  // platform keeps for itself (a portrait game's notch and gesture bar lie there), so a
  // tall phone keeps its top display and its buttons at its edges.
  const float top = v.halfHeight() - units(safe.top);
  const float bottom = -v.halfHeight() + units(safe.bottom);
  for (GameObject* o : order_) {
    const Anchor& a = o->anchor;
    // Computed from the edge and not from the current position, so repeated calls do not add up.
    // An axis without an edge keeps its value.
    if (a.x == Anchor::Edge::Left) o->transform().position.x = -v.fieldHalfWidth() + a.offset.x;
    if (a.x == Anchor::Edge::Right) o->transform().position.x = v.fieldHalfWidth() + a.offset.x;
    if (a.y == Anchor::Edge::Bottom) o->transform().position.y = bottom + a.offset.y;
    if (a.y == Anchor::Edge::Top) o->transform().position.y = top + a.offset.y;
  }
}

void Scene::RunStarts() {
  // The size is read anew, so objects created by a Start get their own Start in this same pass.
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    for (size_t k = 0; k < o->behaviours().size(); ++k) {
      // Checked before each behaviour, because the previous one may have switched the object off;
      // the rest then wait for a later pass.
      if (!o->activeInHierarchy()) break;
      Behaviour* b = o->behaviours()[k].get();
      if (b->started_) continue;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      b->started_ = true;
      b->Start();
    }
  }
}

void Scene::RunUpdates() {
  // Fixed before the loop: objects created by an Update are appended past count and wait for a
  // later call.
  size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    GameObject* o = order_[i];
    for (size_t k = 0; k < o->behaviours().size(); ++k) {
      if (!o->activeInHierarchy()) break;
      Behaviour* b = o->behaviours()[k].get();
      if (b->started_) b->Update();
    }
  }
}

void Scene::AdvanceClips(float dt) {
  size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    GameObject* o = order_[i];
    if (o->clips && o->activeInHierarchy()) o->clips->Advance(*o, dt);
  }
}

void Scene::AdvanceParticles(float dt) {
  for (GameObject* o : order_) {
    if (o->particles && o->activeInHierarchy()) {
      o->particles->Advance(dt, o->WorldPosition().xy(), engine_->effectsRng(), std::fabs(o->WorldScale().x));
    }
  }
}

}  // namespace engine
