#include "engine/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/behaviour.h"
#include "engine/class_registry.h"
#include "engine/clip.h"
#include "engine/data_limits.h"
#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/scene.h"
#include "engine/scene_error.h"
#include "engine/scene_totals.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const std::string kFloatRange = "a number within float range (at most 3.4e38 either way)";
const std::string kIntRange = "a whole number from -2147483648 to 2147483647";

std::string Count(int n) { return std::to_string(n); }

class Loader : public BindContext {
 public:
  Loader(Engine& engine, std::string name, std::string file) : engine_(engine), name_(std::move(name)), file_(std::move(file)) {}

  std::unique_ptr<Scene> Run(const json& root) {
    scene_ = std::make_unique<Scene>(engine_, name_, file_);
    if (!root.is_object()) Fail("", "a scene file holds a JSON object");
    CheckKeys(root, "", {"objects"});
    if (!root.contains("objects") || !root["objects"].is_array()) Fail("/objects", "expected a list of objects");
    const json& objects = root["objects"];
    // First every object, so that references may point forward in the file.
    for (size_t i = 0; i < objects.size(); ++i) CreateTree(objects[i], nullptr, "/objects/" + std::to_string(i), 1);
    scene_->MarkLoaded();
    // Whatever the JSON library still objects to becomes this file's error at that object.
    for (auto& [object, source, path] : created_) {
      try {
        FillObject(*object, *source, path);
      } catch (const json::exception& e) {
        Fail(path, JsonReader::Describe(e));
      }
    }
    for (auto& [object, source, path] : created_) {
      try {
        CheckClipEvents(*object, path);
      } catch (const json::exception& e) {
        Fail(path, JsonReader::Describe(e));
      }
    }
    CheckTotals();
    return std::move(scene_);
  }

  GameObject* ResolveObject(const json& value, const std::string& jsonPath) override {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) Fail(jsonPath, "expected an object name");
    std::string error;
    GameObject* o = scene_->ResolveReference(value.get<std::string>(), &error);
    if (o == nullptr) Fail(jsonPath, error);
    return o;
  }

  std::string ResolveAsset(const json& value, const std::string& jsonPath) override {
    if (!value.is_string()) Fail(jsonPath, "expected an asset path");
    std::string rel = value.get<std::string>();
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos) {
      Fail(jsonPath, "asset path '" + rel + "' must be relative to the assets folder");
    }
    auto found = engine_.FindAsset(rel);
    if (!found) Fail(jsonPath, "missing asset '" + rel + "'");
    return *found;
  }

  [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) override {
    throw SceneError(file_, jsonPath, what);
  }

 private:
  struct Created {
    GameObject* object;
    const json* source;
    std::string path;
  };

  // Each item within its limit can still add up to more than the machine holds: the
  // whole is bounded too, before a pool copies anything or a particle is reserved.
  void CheckTotals() {
    std::vector<GameObject*> roots;
    for (const Created& c : created_) {
      if (c.object->parent() == nullptr) roots.push_back(c.object);
    }
    std::string over = SceneTotals::Of(roots).OverLimit();
    if (!over.empty()) Fail("", over);
    for (const Created& c : created_) {
      if (c.object->particles) c.object->particles->Reserve();
    }
  }

  void CheckKeys(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    for (const auto& item : j.items()) {
      // A plain name, not a structured binding: clang 14 cannot capture those in a lambda.
      const std::string& key = item.key();
      bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
      if (!ok) Fail(path + "/" + key, "unknown key '" + key + "'");
    }
  }

  const json& Object(const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object");
    return j;
  }

  float Number(const json& j, const std::string& path) {
    if (!j.is_number()) Fail(path, "expected a number");
    auto v = JsonReader::ToFloat(j);
    if (!v) Fail(path, "expected " + kFloatRange);
    return *v;
  }

  int Integer(const json& j, const std::string& path) {
    if (!j.is_number_integer()) Fail(path, "expected a whole number");
    auto v = JsonReader::ToInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!v) Fail(path, "expected " + kIntRange);
    return static_cast<int>(*v);
  }

  // A count in [0, most]; the message gives the range.
  int Count(const json& j, int most, const std::string& path) {
    auto v = j.is_number_integer() ? JsonReader::ToInteger(j, 0, most) : std::nullopt;
    if (!v) Fail(path, "expected a whole number from 0 to " + engine::Count(most));
    return static_cast<int>(*v);
  }

  bool Bool(const json& j, const std::string& path) {
    if (!j.is_boolean()) Fail(path, "expected true or false");
    return j.get<bool>();
  }

  std::string String(const json& j, const std::string& path) {
    if (!j.is_string()) Fail(path, "expected a text");
    return j.get<std::string>();
  }

  Vec2 ReadVec2(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2) Fail(path, "expected [x, y]");
    return {Number(j[0], path + "/0"), Number(j[1], path + "/1")};
  }

  Vec3 ReadVec3(const json& j, const std::string& path, float defaultZ) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Fail(path, "expected [x, y] or [x, y, z]");
    return {Number(j[0], path + "/0"), Number(j[1], path + "/1"), j.size() == 3 ? Number(j[2], path + "/2") : defaultZ};
  }

  Color ReadColor(const json& j, const std::string& path) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
          s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      }
      auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
    Color c{Number(j[0], path + "/0"), Number(j[1], path + "/1"), Number(j[2], path + "/2"),
            j.size() == 4 ? Number(j[3], path + "/3") : 1.0f};
    return c;
  }

  void CreateTree(const json& j, GameObject* parent, const std::string& path, int depth) {
    Object(j, path);
    if (depth > DataLimits::kObjectDepth) {
      Fail(path, "objects are nested deeper than " + engine::Count(DataLimits::kObjectDepth) + " levels");
    }
    if (static_cast<int>(created_.size()) >= DataLimits::kObjectsPerScene) {
      Fail(path, "a scene holds at most " + engine::Count(DataLimits::kObjectsPerScene) + " objects");
    }
    CheckKeys(j, path, {"name", "tag", "active", "position", "rotation", "scale", "anchor", "inField", "sprite",
                        "text", "collider", "body", "clips", "animator", "particles", "sound", "camera", "button",
                        "behaviours", "children"});
    if (!j.contains("name")) Fail(path, "an object needs a \"name\"");
    std::string name = String(j["name"], path + "/name");
    if (name.empty() || name.find('/') != std::string::npos) Fail(path + "/name", "a name is not empty and has no '/'");
    GameObject& o = scene_->CreateObject(name, parent);
    created_.push_back({&o, &j, path});
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) Fail(path + "/children", "expected a list of objects");
      for (size_t i = 0; i < children.size(); ++i) CreateTree(children[i], &o, path + "/children/" + std::to_string(i), depth + 1);
    }
  }

  void FillObject(GameObject& o, const json& j, const std::string& path) {
    if (j.contains("tag")) o.SetTag(String(j["tag"], path + "/tag"));
    if (j.contains("active") && !Bool(j["active"], path + "/active")) o.SetActive(false);
    Transform& t = o.transform();
    if (j.contains("position")) t.position = ReadVec3(j["position"], path + "/position", 0.0f);
    if (j.contains("rotation")) t.rotation = Number(j["rotation"], path + "/rotation");
    if (j.contains("scale")) {
      const json& s = j["scale"];
      if (s.is_number()) {
        float v = Number(s, path + "/scale");
        t.scale = {v, v, 1.0f};
      } else {
        t.scale = ReadVec3(s, path + "/scale", 1.0f);
      }
    }
    if (j.contains("anchor")) ReadAnchor(o, j["anchor"], path + "/anchor");
    if (j.contains("inField")) o.inField = Bool(j["inField"], path + "/inField");
    if (j.contains("sprite")) ReadSprite(o, j["sprite"], path + "/sprite");
    if (j.contains("text")) ReadText(o, j["text"], path + "/text");
    if (j.contains("collider")) ReadCollider(o, j["collider"], path + "/collider");
    if (j.contains("body")) {
      const json& b = Object(j["body"], path + "/body");
      CheckKeys(b, path + "/body", {"velocity"});
      o.body = Body2D{};
      if (b.contains("velocity")) o.body->velocity = ReadVec2(b["velocity"], path + "/body/velocity");
    }
    if (j.contains("sound")) {
      const json& s = Object(j["sound"], path + "/sound");
      CheckKeys(s, path + "/sound", {"volume"});
      o.sound = SoundSource{};
      if (s.contains("volume")) o.sound->volume = Number(s["volume"], path + "/sound/volume");
    }
    if (j.contains("camera")) {
      const json& c = Object(j["camera"], path + "/camera");
      CheckKeys(c, path + "/camera", {"halfHeight", "background"});
      o.camera = Camera{};
      if (c.contains("halfHeight")) {
        o.camera->halfHeight = Number(c["halfHeight"], path + "/camera/halfHeight");
        if (!(o.camera->halfHeight > 0.0f)) Fail(path + "/camera/halfHeight", "expected a number above 0");
      }
      if (c.contains("background")) o.camera->background = ReadColor(c["background"], path + "/camera/background");
    }
    if (j.contains("clips")) ReadClips(o, j["clips"], path + "/clips");
    if (j.contains("animator")) ReadAnimator(o, j["animator"], path + "/animator");
    if (j.contains("particles")) ReadParticles(o, j["particles"], path + "/particles");
    if (j.contains("behaviours")) ReadBehaviours(o, j["behaviours"], path + "/behaviours");
    // Buttons name operations of behaviours, which must all exist first.
    if (o.collider) scene_->physics().Register(o);
  }

  void ReadAnchor(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"x", "y"});
    if (j.contains("x")) {
      std::string x = String(j["x"], path + "/x");
      if (x == "left") o.anchor.x = Anchor::Edge::Left;
      else if (x == "right") o.anchor.x = Anchor::Edge::Right;
      else Fail(path + "/x", "expected \"left\" or \"right\"");
    }
    if (j.contains("y")) {
      std::string y = String(j["y"], path + "/y");
      if (y == "top") o.anchor.y = Anchor::Edge::Top;
      else if (y == "bottom") o.anchor.y = Anchor::Edge::Bottom;
      else Fail(path + "/y", "expected \"top\" or \"bottom\"");
    }
    // The position given is measured from the edge.
    o.anchor.offset = o.transform().position.xy();
  }

  void ReadSprite(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"image", "size", "color", "order", "additive", "visible", "round"});
    Sprite s;
    if (j.contains("image")) s.image = ResolveAsset(j["image"], path + "/image");
    if (j.contains("size")) s.size = ReadVec2(j["size"], path + "/size");
    if (j.contains("color")) s.color = ReadColor(j["color"], path + "/color");
    if (j.contains("order")) s.order = Integer(j["order"], path + "/order");
    if (j.contains("additive")) s.additive = Bool(j["additive"], path + "/additive");
    if (j.contains("round")) s.round = Bool(j["round"], path + "/round");
    if (j.contains("visible")) s.visible = Bool(j["visible"], path + "/visible");
    o.sprite = s;
  }

  void ReadText(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"text", "size", "color", "align", "order", "bold"});
    Text t;
    if (j.contains("text")) t.text = String(j["text"], path + "/text");
    if (j.contains("size")) t.size = Number(j["size"], path + "/size");
    if (j.contains("color")) t.color = ReadColor(j["color"], path + "/color");
    if (j.contains("order")) t.order = Integer(j["order"], path + "/order");
    if (j.contains("bold")) t.bold = Bool(j["bold"], path + "/bold");
    if (j.contains("align")) {
      std::string a = String(j["align"], path + "/align");
      if (a == "left") t.align = TextAlign::Left;
      else if (a == "center") t.align = TextAlign::Center;
      else if (a == "right") t.align = TextAlign::Right;
      else Fail(path + "/align", "expected \"left\", \"center\" or \"right\"");
    }
    o.text = t;
  }

  void ReadCollider(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"shape", "radius", "size", "offset", "layer", "hits", "queryOnly"});
    Collider c;
    std::string shape = j.contains("shape") ? String(j["shape"], path + "/shape") : "circle";
    if (shape == "circle") c.shape = ColliderShape::Circle;
    else if (shape == "box") c.shape = ColliderShape::Box;
    else Fail(path + "/shape", "expected \"circle\" or \"box\"");
    if (j.contains("radius")) c.radius = Number(j["radius"], path + "/radius");
    if (j.contains("size")) c.size = ReadVec2(j["size"], path + "/size");
    if (j.contains("offset")) c.offset = ReadVec2(j["offset"], path + "/offset");
    if (j.contains("layer")) {
      c.layer = String(j["layer"], path + "/layer");
      if (c.layer.empty()) Fail(path + "/layer", "a layer name is not empty");
      NoteLayer(c.layer, path + "/layer");
    }
    if (j.contains("hits")) {
      const json& hits = j["hits"];
      if (!hits.is_array()) Fail(path + "/hits", "expected a list of layer names");
      if (c.layer.empty()) Fail(path + "/hits", "only a collider with a \"layer\" chooses what it hits");
      for (size_t i = 0; i < hits.size(); ++i) {
        const std::string p = path + "/hits/" + std::to_string(i);
        c.hits.push_back(String(hits[i], p));
        if (c.hits.back().empty()) Fail(p, "a layer name is not empty");
        NoteLayer(c.hits.back(), p);
      }
    }
    if (j.contains("queryOnly")) c.queryOnly = Bool(j["queryOnly"], path + "/queryOnly");
    o.collider = c;
  }

  // Layers are bits of a mask: a scene has a bounded number of them.
  void NoteLayer(const std::string& name, const std::string& path) {
    layers_.insert(name);
    if (static_cast<int>(layers_.size()) >= Physics::kMaxLayers) {
      Fail(path, "at most " + std::to_string(Physics::kMaxLayers - 1) + " contact layers in a scene");
    }
  }

  void ReadClips(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    o.clips = ClipPlayer{};
    for (const auto& [name, value] : j.items()) {
      std::string p = path + "/" + name;
      if (value.is_string()) {
        std::string file = ResolveAsset(value, p);
        json clip;
        try {
          clip = JsonReader::ReadFile(file);
        } catch (const DataError& e) {
          throw SceneError(e.file(), e.jsonPath(), e.problem());
        }
        o.clips->Add(SceneLoader::ParseClip(clip, name, file, ""));
      } else {
        o.clips->Add(SceneLoader::ParseClip(value, name, file_, p));
      }
    }
  }

  void ReadAnimator(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"states"});
    if (!o.clips) Fail(path, "an animator needs \"clips\" on the same object");
    o.animator = Animator{};
    if (!j.contains("states")) return;
    const json& states = j["states"];
    if (!states.is_array()) Fail(path + "/states", "expected a list");
    for (size_t i = 0; i < states.size(); ++i) {
      std::string p = path + "/states/" + std::to_string(i);
      const json& s = Object(states[i], p);
      CheckKeys(s, p, {"parameter", "value", "clip"});
      Animator::State st;
      st.parameter = s.contains("parameter") ? String(s["parameter"], p + "/parameter") : "state";
      if (!s.contains("value") || !s.contains("clip")) Fail(p, "a state needs \"value\" and \"clip\"");
      st.value = Integer(s["value"], p + "/value");
      st.clip = String(s["clip"], p + "/clip");
      if (o.clips->Get(st.clip) == nullptr) Fail(p + "/clip", "no clip named '" + st.clip + "' on this object");
      o.animator->AddState(st);
    }
  }

  void ReadParticles(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"duration", "loop", "burst", "rate", "lifetime", "speed", "sizeStart", "sizeEnd",
                        "colorStart", "colorEnd", "gravity", "image", "additive", "order", "maxParticles"});
    ParticleSystem ps;
    auto& s = ps.settings;
    if (j.contains("duration")) s.duration = Number(j["duration"], path + "/duration");
    if (j.contains("loop")) s.loop = Bool(j["loop"], path + "/loop");
    if (j.contains("burst")) s.burst = Count(j["burst"], DataLimits::kParticlesPerSystem, path + "/burst");
    if (j.contains("rate")) {
      s.rate = Number(j["rate"], path + "/rate");
      if (!(s.rate >= 0.0f && s.rate <= DataLimits::kEmissionRate)) {
        Fail(path + "/rate", "expected particles per second from 0 to " + engine::Count(static_cast<int>(DataLimits::kEmissionRate)));
      }
    }
    if (j.contains("lifetime")) s.lifetime = ReadVec2(j["lifetime"], path + "/lifetime");
    if (j.contains("speed")) s.speed = ReadVec2(j["speed"], path + "/speed");
    if (j.contains("sizeStart")) s.sizeStart = Number(j["sizeStart"], path + "/sizeStart");
    if (j.contains("sizeEnd")) s.sizeEnd = Number(j["sizeEnd"], path + "/sizeEnd");
    if (j.contains("colorStart")) s.colorStart = ReadColor(j["colorStart"], path + "/colorStart");
    if (j.contains("colorEnd")) s.colorEnd = ReadColor(j["colorEnd"], path + "/colorEnd");
    if (j.contains("gravity")) s.gravity = Number(j["gravity"], path + "/gravity");
    if (j.contains("image")) s.image = ResolveAsset(j["image"], path + "/image");
    if (j.contains("additive")) s.additive = Bool(j["additive"], path + "/additive");
    if (j.contains("order")) s.order = Integer(j["order"], path + "/order");
    if (j.contains("maxParticles")) {
      s.maxParticles = Count(j["maxParticles"], DataLimits::kParticlesPerSystem, path + "/maxParticles");
    }
    o.particles = ps;
  }

  void ReadBehaviours(GameObject& o, const json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "expected a list of behaviours");
    for (size_t i = 0; i < j.size(); ++i) {
      std::string p = path + "/" + std::to_string(i);
      const json& b = Object(j[i], p);
      CheckKeys(b, p, {"class", "fields"});
      if (!b.contains("class")) Fail(p, "a behaviour needs a \"class\"");
      std::string cls = String(b["class"], p + "/class");
      const ClassInfo* info = engine_.registry().Find(cls);
      if (info == nullptr) Fail(p + "/class", "unknown class '" + cls + "'");
      auto behaviour = info->create();
      json fields = json::object();
      if (b.contains("fields")) {
        fields = Object(b["fields"], p + "/fields");
        for (const auto& [key, value] : fields.items()) {
          const FieldInfo* field = info->FindField(key);
          if (field == nullptr) Fail(p + "/fields/" + key, "class '" + cls + "' has no field '" + key + "'");
          try {
            field->bind(*behaviour, value, *this, p + "/fields/" + key);
          } catch (const json::exception& e) {
            Fail(p + "/fields/" + key, JsonReader::Describe(e));
          }
        }
      }
      scene_->AttachBehaviour(o, *info, std::move(behaviour), std::move(fields));
    }
  }

  void ReadButton(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    CheckKeys(j, path, {"size", "onClick"});
    Button button;
    if (j.contains("size")) button.size = ReadVec2(j["size"], path + "/size");
    if (j.contains("onClick")) {
      const json& calls = j["onClick"];
      if (!calls.is_array()) Fail(path + "/onClick", "expected a list of calls");
      for (size_t i = 0; i < calls.size(); ++i) {
        std::string p = path + "/onClick/" + std::to_string(i);
        const json& c = Object(calls[i], p);
        CheckKeys(c, p, {"target", "op", "arg"});
        if (!c.contains("target") || !c.contains("op")) Fail(p, "a call needs \"target\" and \"op\"");
        BoundCall call;
        call.target = ResolveObject(c["target"], p + "/target");
        if (call.target == nullptr) Fail(p + "/target", "a call needs a target object");
        call.op = String(c["op"], p + "/op");
        if (c.contains("arg")) call.arg = Integer(c["arg"], p + "/arg");
        call.behaviour = call.target->FindOperation(call.op);
        if (call.behaviour == nullptr && call.op == kSetActiveOperation) {
          if (!call.arg) Fail(p, "operation 'SetActive' needs an \"arg\" (1 shows, 0 hides)");
          button.onClick.push_back(call);
          continue;
        }
        if (call.behaviour == nullptr) {
          Fail(p + "/op", "no behaviour on '" + call.target->name() + "' has an operation '" + call.op + "'");
        }
        const OperationInfo* op = call.behaviour->classInfo().FindOperation(call.op);
        if (op->takesInt && !call.arg) Fail(p, "operation '" + call.op + "' needs an \"arg\"");
        if (!op->takesInt && call.arg) Fail(p + "/arg", "operation '" + call.op + "' takes no argument");
        button.onClick.push_back(call);
      }
    }
    o.button = button;
  }

  void CheckClipEvents(GameObject& o, const std::string& path) {
    const json& j = *std::find_if(created_.begin(), created_.end(), [&](const Created& c) { return c.object == &o; })->source;
    if (j.contains("button")) ReadButton(o, j["button"], path + "/button");
    if (!o.clips) return;
    for (const auto& clip : o.clips->clips()) {
      for (size_t i = 0; i < clip->events.size(); ++i) {
        const ClipEvent& e = clip->events[i];
        std::string p = path + "/clips/" + clip->name + "/events/" + std::to_string(i);
        Behaviour* b = o.FindOperation(e.op);
        if (b == nullptr && e.op == kSetActiveOperation) {
          if (!e.arg) Fail(p, "operation 'SetActive' needs an \"arg\" (1 shows, 0 hides)");
          continue;
        }
        if (b == nullptr) Fail(p + "/op", "no behaviour on '" + o.name() + "' has an operation '" + e.op + "'");
        const OperationInfo* op = b->classInfo().FindOperation(e.op);
        if (op->takesInt && !e.arg) Fail(p, "operation '" + e.op + "' needs an \"arg\"");
      }
      for (size_t i = 0; i < clip->tracks.size(); ++i) {
        if (o.FindDescendant(clip->tracks[i].path) == nullptr) {
          Fail(path + "/clips/" + clip->name + "/tracks/" + std::to_string(i) + "/path",
               "no object at '" + clip->tracks[i].path + "' below '" + o.name() + "'");
        }
      }
    }
  }

  Engine& engine_;
  std::string name_;
  std::string file_;
  std::unique_ptr<Scene> scene_;
  std::vector<Created> created_;
  std::set<std::string> layers_;
};

}  // namespace

std::shared_ptr<Clip> SceneLoader::ParseClip(const json& j, const std::string& name, const std::string& file,
                                              const std::string& path) {
  auto fail = [&](const std::string& p, const std::string& what) { throw SceneError(file, p, what); };
  auto number = [&](const json& v, const std::string& p) {
    if (!v.is_number()) fail(p, "expected a number");
    auto f = JsonReader::ToFloat(v);
    if (!f) fail(p, "expected " + kFloatRange);
    return *f;
  };
  if (!j.is_object()) fail(path, "expected a clip object");
  for (const auto& [key, value] : j.items()) {
    if (key != "length" && key != "loop" && key != "autoplay" && key != "tracks" && key != "events") {
      fail(path + "/" + key, "unknown key '" + key + "'");
    }
  }
  auto clip = std::make_shared<Clip>();
  clip->name = name;
  if (!j.contains("length")) fail(path, "a clip needs a \"length\"");
  clip->length = number(j["length"], path + "/length");
  if (clip->length < 0.0f) fail(path + "/length", "a length cannot be negative");
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) fail(path + "/loop", "expected true or false");
    clip->loop = j["loop"].get<bool>();
  }
  if (j.contains("autoplay")) {
    if (!j["autoplay"].is_boolean()) fail(path + "/autoplay", "expected true or false");
    clip->autoplay = j["autoplay"].get<bool>();
  }
  if (j.contains("tracks")) {
    const json& tracks = j["tracks"];
    if (!tracks.is_array()) fail(path + "/tracks", "expected a list of tracks");
    if (tracks.size() > static_cast<size_t>(DataLimits::kTracksPerClip)) {
      fail(path + "/tracks", "a clip has at most " + Count(DataLimits::kTracksPerClip) + " tracks");
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
      std::string p = path + "/tracks/" + std::to_string(i);
      const json& t = tracks[i];
      if (!t.is_object()) fail(p, "expected a track object");
      for (const auto& [key, value] : t.items()) {
        if (key != "path" && key != "property" && key != "keys") fail(p + "/" + key, "unknown key '" + key + "'");
      }
      ClipTrack track;
      if (t.contains("path")) {
        if (!t["path"].is_string()) fail(p + "/path", "expected a text");
        track.path = t["path"].get<std::string>();
      }
      if (!t.contains("property") || !t["property"].is_string()) fail(p + "/property", "expected a property name");
      std::string prop = t["property"].get<std::string>();
      size_t width = 0;
      if (prop == "position") { track.property = ClipProperty::Position; width = 3; }
      else if (prop == "scale") { track.property = ClipProperty::Scale; width = 3; }
      else if (prop == "rotation") { track.property = ClipProperty::Rotation; width = 1; }
      else if (prop == "color") { track.property = ClipProperty::Color; width = 4; }
      else if (prop == "active") { track.property = ClipProperty::Active; width = 1; }
      else fail(p + "/property", "unknown property '" + prop + "'");
      if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) fail(p + "/keys", "expected a list of keys");
      if (t["keys"].size() > static_cast<size_t>(DataLimits::kKeysPerTrack)) {
        fail(p + "/keys", "a track has at most " + Count(DataLimits::kKeysPerTrack) + " keys");
      }
      float last = -1.0f;
      for (size_t k = 0; k < t["keys"].size(); ++k) {
        std::string kp = p + "/keys/" + std::to_string(k);
        const json& key = t["keys"][k];
        if (!key.is_array() || key.size() < 2 || key.size() > width + 1) {
          fail(kp, "expected [time, value" + std::string(width > 1 ? "s..." : "") + "] with at most " + std::to_string(width) + " values");
        }
        ClipKey ck;
        ck.time = number(key[0], kp + "/0");
        if (ck.time < last) fail(kp + "/0", "keys must be in time order");
        last = ck.time;
        ck.value = {kNaN, kNaN, kNaN, kNaN};
        // null leaves that part of the property as the object has it (e.g. fade only alpha).
        for (size_t v = 1; v < key.size(); ++v) {
          if (!key[v].is_null()) ck.value[v - 1] = number(key[v], kp + "/" + std::to_string(v));
        }
        track.keys.push_back(ck);
      }
      clip->tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    const json& events = j["events"];
    if (!events.is_array()) fail(path + "/events", "expected a list of events");
    if (events.size() > static_cast<size_t>(DataLimits::kEventsPerClip)) {
      fail(path + "/events", "a clip has at most " + Count(DataLimits::kEventsPerClip) + " events");
    }
    for (size_t i = 0; i < events.size(); ++i) {
      std::string p = path + "/events/" + std::to_string(i);
      const json& e = events[i];
      if (!e.is_object()) fail(p, "expected an event object");
      for (const auto& [key, value] : e.items()) {
        if (key != "time" && key != "op" && key != "arg") fail(p + "/" + key, "unknown key '" + key + "'");
      }
      ClipEvent ev;
      if (!e.contains("time")) fail(p, "an event needs a \"time\"");
      ev.time = number(e["time"], p + "/time");
      if (ev.time < 0.0f || ev.time > clip->length) fail(p + "/time", "an event lies within the clip");
      if (!e.contains("op") || !e["op"].is_string()) fail(p + "/op", "expected an operation name");
      ev.op = e["op"].get<std::string>();
      if (e.contains("arg")) {
        auto arg = e["arg"].is_number_integer()
                       ? JsonReader::ToInteger(e["arg"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                       : std::nullopt;
        if (!arg) fail(p + "/arg", "expected " + kIntRange);
        ev.arg = static_cast<int>(*arg);
      }
      clip->events.push_back(ev);
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return clip;
}

std::unique_ptr<Scene> SceneLoader::Load(Engine& engine, const std::string& name) {
  std::string rel = "scenes/" + name + ".json";
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    throw SceneError(rel, "", "not a scene name");
  }
  auto found = engine.FindAsset(rel);
  if (!found) throw SceneError(rel, "", "no such scene file in the assets");
  std::string text;
  try {
    text = JsonReader::ReadText(*found);
  } catch (const DataError& e) {
    throw SceneError(e.file(), e.jsonPath(), e.problem());
  }
  return FromText(engine, name, text, *found);
}

std::unique_ptr<Scene> SceneLoader::FromText(Engine& engine, const std::string& name, std::string_view text,
                                             const std::string& file) {
  json root;
  try {
    root = JsonReader::Parse(text, file);
  } catch (const DataError& e) {
    throw SceneError(e.file(), e.jsonPath(), e.problem());
  }
  Loader loader(engine, name, file);
  return loader.Run(root);
}

}  // namespace engine
