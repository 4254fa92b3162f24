/*
 * Builds a live Scene from the parsed JSON of a scene file, in passes over the same objects. The
 * first pass creates the whole object tree and records each object with its JSON and path. The
 * second fills in components and behaviours, and the third reads buttons and checks clips, which
 * need the behaviours of other objects or the finished tree. Totals are checked last, and only
 * then do particle systems reserve. Since the passes go back to the recorded JSON by pointer, the
 * parsed root must outlive the build.
 */
#include "engine/scene_loader.h"

#include <algorithm>
#include <set>

#include "engine/behaviour.h"
#include "engine/class_registry.h"
#include "engine/clip.h"
#include "engine/clip_reader.h"
#include "engine/data_limits.h"
#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/scene.h"
#include "engine/scene_error.h"
#include "engine/scene_json.h"
#include "engine/scene_shelf.h"
#include "engine/scene_totals.h"

namespace engine {

namespace {

using nlohmann::json;

// Serves one build. It is the BindContext that behaviour fields use while binding to look up
// objects and assets, and it takes its typed JSON readers from SceneJson.
class Loader : public BindContext, public SceneJson {
 public:
  Loader(Engine& engine, std::string name, std::string file)
      : SceneJson(std::move(file)), engine_(engine), name_(std::move(name)) {}

  // `root` must stay alive and unmoved until this returns, because created_ keeps pointers into
  // it. A failure in any pass leaves by exception and the half-built scene goes with the loader.
  std::unique_ptr<Scene> Run(const json& root) {
    scene_ = std::make_unique<Scene>(engine_, name_, file());
    KeyedObject(root, "", {"objects"}, "a scene file holds a JSON object");
    // Indexing a const json by a key it lacks is undefined, so a missing list is replaced by a
    // null value. Both sides of the conditional below are const lvalues, so the list is not
    // copied; a temporary copy would leave the source pointers in created_ dangling.
    static const json kMissing;
    // First every object, so that references may point forward in the file.
    ForEachObject(root.contains("objects") ? root["objects"] : kMissing, "/objects", {"expected a list of objects"},
                  kObjectKeys, [&](const json& o, const std::string& p) { CreateTree(o, nullptr, p, 1); });
    scene_->MarkLoaded();
    // Whatever the JSON library still objects to becomes this file's error at that object.
    for (auto& [object, source, path] : created_) {
      try {
        FillObject(*object, *source, path);
      } catch (const json::exception& e) {
        Fail(path, JsonReader::Describe(e));
      }
    }
    // A loop of its own, because a button may call a behaviour on an object that stands later in
    // the file. By now every object has its behaviours.
    for (auto& [object, source, path] : created_) {
      try {
        CheckClipEvents(*object, path);
      } catch (const json::exception& e) {
        Fail(path, JsonReader::Describe(e));
      }
    }
    // Has to follow the filling, since the components being added up do not exist before it.
    CheckTotals();
    // A member is not moved implicitly on return. Afterwards scene_ is null, so the loader can
    // resolve nothing more.
    return std::move(scene_);
  }

  // A JSON null is a valid "no object" and gives nullptr; a name that does not resolve fails with
  // the scene's own explanation. Callers that need an object must test for nullptr, as ReadCall
  // does. It relies on the first pass having created all objects.
  GameObject* ResolveObject(const json& value, const std::string& jsonPath) override {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) Fail(jsonPath, "expected an object name");
    std::string error;
    GameObject* o = scene_->ResolveReference(value.get<std::string>(), &error);
    if (o == nullptr) Fail(jsonPath, error);
    return o;
  }

  // Turns a path written in the file into the one the engine found for it, so a missing asset is
  // an error while loading, at the place that names it.
  std::string ResolveAsset(const json& value, const std::string& jsonPath) override {
    if (!value.is_string()) Fail(jsonPath, "expected an asset path");
    std::string rel = value.get<std::string>();
    // The ".." test looks at the whole string and not at path parts, so "a/../b.svg" is refused
    // and so is "a..b.svg".
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos) {
      Fail(jsonPath, "asset path '" + rel + "' must be relative to the assets folder");
    }
    auto found = engine_.FindAsset(rel);
    if (!found) Fail(jsonPath, "missing asset '" + rel + "'");
    return *found;
  }

  // Satisfies BindContext with the reporting of SceneJson. The qualified name matters: a plain
  // Fail here would call this override again without end.
  [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) override {
    SceneJson::Fail(jsonPath, what);
  }

  // Whether the scene took anything from files besides its own (clip files).
  bool readOtherFiles() const { return readOtherFiles_; }

 private:
  // Links an object to the JSON it came from, for the later passes. Both pointers are borrowed:
  // the object belongs to the scene, the source to the caller's parsed root.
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
    // An empty string means within the limits. Otherwise the error carries an empty path, as it
    // belongs to no single object.
    std::string over = SceneTotals::Of(roots).OverLimit();
    if (!over.empty()) Fail("", over);
    // A second loop, so that no system reserves before the sum of all of them has passed.
    for (const Created& c : created_) {
      if (c.object->particles) c.object->particles->Reserve();
    }
  }

  // What an object may hold.
  static constexpr Keys kObjectKeys = {"name", "tag", "active", "position", "rotation", "scale", "anchor", "inField",
                                       "sprite", "text", "collider", "body", "clips", "animator", "particles",
                                       "sound", "camera", "button", "behaviours", "children"};

  // `j` is an object with only an object's keys.
  void CreateTree(const json& j, GameObject* parent, const std::string& path, int depth) {
    // Top-level objects come in with depth 1 and their children with 2, so a limit of N allows N
    // levels. Testing before the recursion also bounds the call stack.
    if (depth > DataLimits::kObjectDepth) {
      Fail(path, "objects are nested deeper than " + std::to_string(DataLimits::kObjectDepth) + " levels");
    }
    // Tested before the object is added: with the limit already reached, the next one fails. The
    // count covers the whole tree, not one list.
    if (static_cast<int>(created_.size()) >= DataLimits::kObjectsPerScene) {
      Fail(path, "a scene holds at most " + std::to_string(DataLimits::kObjectsPerScene) + " objects");
    }
    if (!j.contains("name")) Fail(path, "an object needs a \"name\"");
    std::string name = String(j["name"], path + "/name");
    // The slash separates the steps of a reference such as "a/b", so a name containing one could
    // not be told from a path.
    if (name.empty() || name.find('/') != std::string::npos) Fail(path + "/name", "a name is not empty and has no '/'");
    GameObject& o = scene_->CreateObject(name, parent);
    // Recorded before the children, so a parent precedes its descendants in created_. The address
    // is used by all later passes, so objects must not move when more are created.
    created_.push_back({&o, &j, path});
    if (j.contains("children")) {
      ForEachObject(j["children"], path + "/children", {"expected a list of objects"}, kObjectKeys,
                    [&](const json& child, const std::string& p) { CreateTree(child, &o, p, depth + 1); });
    }
  }

  // Reads a component only when its key is present; what is left out keeps its default. The order
  // of the steps matters in places: the anchor copies the position, and the animator looks up
  // clips.
  void FillObject(GameObject& o, const json& j, const std::string& path) {
    if (j.contains("tag")) o.SetTag(String(j["tag"], path + "/tag"));
    // Only false has an effect; "active": true is checked for its type and changes nothing.
    if (j.contains("active") && !Bool(j["active"], path + "/active")) o.SetActive(false);
    Transform& t = o.transform();
    if (j.contains("position")) t.position = ReadVec3(j["position"], path + "/position", 0.0f);
    if (j.contains("rotation")) t.rotation = Number(j["rotation"], path + "/rotation");
    if (j.contains("scale")) {
      const json& s = j["scale"];
      // A single number scales x and y alike and leaves z at 1: 2 becomes {2, 2, 1}.
      if (s.is_number()) {
        float v = Number(s, path + "/scale");
        t.scale = {v, v, 1.0f};
      } else {
        t.scale = ReadVec3(s, path + "/scale", 1.0f);
      }
    }
    // Must come after "position", which ReadAnchor takes from the transform as its offset.
    if (j.contains("anchor")) ReadAnchor(o, j["anchor"], path + "/anchor");
    if (j.contains("inField")) o.inField = Bool(j["inField"], path + "/inField");
    if (j.contains("sprite")) ReadSprite(o, j["sprite"], path + "/sprite");
    if (j.contains("text")) ReadText(o, j["text"], path + "/text");
    if (j.contains("collider")) ReadCollider(o, j["collider"], path + "/collider");
    if (j.contains("body")) {
      const json& b = KeyedObject(j["body"], path + "/body", {"velocity"});
      // Set before looking at the keys, so an empty "body": {} still gives the object a body with
      // default values. Sound and camera work the same way.
      o.body = Body2D{};
      if (b.contains("velocity")) o.body->velocity = ReadVec2(b["velocity"], path + "/body/velocity");
    }
    if (j.contains("sound")) {
      const json& s = KeyedObject(j["sound"], path + "/sound", {"volume"});
      o.sound = SoundSource{};
      if (s.contains("volume")) o.sound->volume = Number(s["volume"], path + "/sound/volume");
    }
    if (j.contains("camera")) {
      const json& c = KeyedObject(j["camera"], path + "/camera", {"halfHeight", "background", "outsideShade"});
      o.camera = Camera{};
      if (c.contains("halfHeight")) {
        o.camera->halfHeight = Number(c["halfHeight"], path + "/camera/halfHeight");
        // Written as a negated comparison so that a NaN would fail too, which `<= 0` would let
        // through.
        if (!(o.camera->halfHeight > 0.0f)) Fail(path + "/camera/halfHeight", "expected a number above 0");
      }
      if (c.contains("background")) o.camera->background = ReadColor(c["background"], path + "/camera/background");
      if (c.contains("outsideShade")) ReadOutsideShade(*o.camera, c["outsideShade"], path + "/camera/outsideShade");
    }
    // Clips go before the animator, whose states are refused unless their clip is already on the
    // object.
    if (j.contains("clips")) ReadClips(o, j["clips"], path + "/clips");
    if (j.contains("animator")) ReadAnimator(o, j["animator"], path + "/animator");
    if (j.contains("particles")) ReadParticles(o, j["particles"], path + "/particles");
    if (j.contains("behaviours")) ReadBehaviours(o, j["behaviours"], path + "/behaviours");
    // Buttons name operations of behaviours, which must all exist first.
    if (o.collider) scene_->physics().Register(o);
  }

  // The colour is required once the key is there, while the order may be left out. A missing
  // colour is reported at the path where it should stand.
  void ReadOutsideShade(Camera& camera, const json& j, const std::string& path) {
    KeyedObject(j, path, {"color", "order"});
    if (!j.contains("color")) Fail(path + "/color", "missing: the shade's colour");
    camera.outsideShade = ReadColor(j["color"], path + "/color");
    if (j.contains("order")) camera.shadeOrder = Integer(j["order"], path + "/order");
  }

  // The two axes are independent, and one left out keeps its default edge. With "x": "right" and a
  // position of [-2, 1], the offset becomes (-2, 1).
  void ReadAnchor(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"x", "y"});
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

  // Fills a local sprite that starts from the defaults and hands it to the object at the end, so
  // only the keys present change anything. Text, collider and particles are read in the same way.
  void ReadSprite(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"image", "size", "color", "order", "additive", "visible", "round"});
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
    KeyedObject(j, path, {"text", "size", "color", "align", "order", "bold"});
    Text t;
    if (j.contains("text")) t.text = String(j["text"], path + "/text");
    if (j.contains("size")) t.size = Number(j["size"], path + "/size");
    if (j.contains("color")) t.color = ReadColor(j["color"], path + "/color");
    if (j.contains("order")) t.order = Integer(j["order"], path + "/order");
    if (j.contains("bold")) t.bold = Bool(j["bold"], path + "/bold");
    // Alignment is matched exactly, including case; any other word is an error and does not fall
    // back to a default.
    if (j.contains("align")) {
      std::string a = String(j["align"], path + "/align");
      if (a == "left") t.align = TextAlign::Left;
      else if (a == "center") t.align = TextAlign::Center;
      else if (a == "right") t.align = TextAlign::Right;
      else Fail(path + "/align", "expected \"left\", \"center\" or \"right\"");
    }
    o.text = t;
  }

  // An omitted shape means a circle. Radius and size are both read whatever the shape is. The
  // layer has to be read before "hits", which depends on it.
  void ReadCollider(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"shape", "radius", "size", "offset", "layer", "hits", "queryOnly"});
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
      // Even an empty "hits" list is refused without a layer. A missing "layer" key is what leaves
      // the name empty here, as an empty one written in the file has already failed.
      if (c.layer.empty()) Fail(path + "/hits", "only a collider with a \"layer\" chooses what it hits");
      for (size_t i = 0; i < hits.size(); ++i) {
        const std::string p = path + "/hits/" + std::to_string(i);
        c.hits.push_back(String(hits[i], p));
        if (c.hits.back().empty()) Fail(p, "a layer name is not empty");
        // Names in "hits" count towards the limit even if no collider in the scene is on that
        // layer.
        NoteLayer(c.hits.back(), p);
      }
    }
    if (j.contains("queryOnly")) c.queryOnly = Bool(j["queryOnly"], path + "/queryOnly");
    o.collider = c;
  }

  // Layers are bits of a mask: a scene has a bounded number of them.
  void NoteLayer(const std::string& name, const std::string& path) {
    // A set, so a name used by many colliders counts once.
    layers_.insert(name);
    // Checked after inserting, which leaves one less than kMaxLayers for named layers: if it were
    // 32, the 31st distinct name would pass and the 32nd would fail.
    if (static_cast<int>(layers_.size()) >= Physics::kMaxLayers) {
      Fail(path, "at most " + std::to_string(Physics::kMaxLayers - 1) + " contact layers in a scene");
    }
  }

  // A string value names a clip file; any other value is parsed as a clip written in place. Either
  // way the key is the clip's name, which animator states refer to.
  void ReadClips(GameObject& o, const json& j, const std::string& path) {
    Object(j, path);
    // Set even for an empty list, so an animator on the object then passes its test for "clips".
    o.clips = ClipPlayer{};
    for (const auto& [name, value] : j.items()) {
      std::string p = path + "/" + name;
      if (value.is_string()) {
        std::string file = ResolveAsset(value, p);
        json clip;
        // ScenePreparer reads this through Build and does not keep such a scene, because the shelf
        // compares only the scene file's text and would not notice a changed clip file.
        readOtherFiles_ = true;
        try {
          clip = JsonReader::ReadFile(file);
        } catch (const DataError& e) {
          // Rethrown with its own file and path, so the error points into the clip file and not at
          // the scene that names it.
          throw SceneError(e.file(), e.jsonPath(), e.problem());
        }
        // Errors in a clip file start from that file's root, hence the empty path. A clip written
        // in place, below, reports the scene's file and its path there.
        o.clips->Add(SceneLoader::ParseClip(clip, name, file, ""));
      } else {
        o.clips->Add(SceneLoader::ParseClip(value, name, file(), p));
      }
    }
  }

  // An animator without "states" is accepted and simply has none.
  void ReadAnimator(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"states"});
    if (!o.clips) Fail(path, "an animator needs \"clips\" on the same object");
    o.animator = Animator{};
    if (!j.contains("states")) return;
    ForEachObject(j["states"], path + "/states", {"expected a list"}, {"parameter", "value", "clip"},
                  [&](const json& s, const std::string& p) { o.animator->AddState(ReadState(o, s, p)); });
  }

  // Uses o.clips without a test, so ReadAnimator must have made sure of it first. The parameter is
  // called "state" unless the file names another.
  Animator::State ReadState(const GameObject& o, const json& s, const std::string& path) {
    Animator::State st;
    st.parameter = s.contains("parameter") ? String(s["parameter"], path + "/parameter") : "state";
    if (!s.contains("value") || !s.contains("clip")) Fail(path, "a state needs \"value\" and \"clip\"");
    st.value = Integer(s["value"], path + "/value");
    st.clip = String(s["clip"], path + "/clip");
    if (o.clips->Get(st.clip) == nullptr) Fail(path + "/clip", "no clip named '" + st.clip + "' on this object");
    return st;
  }

  void ReadParticles(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"duration", "loop", "burst", "rate", "lifetime", "speed", "sizeStart", "sizeEnd",
                          "colorStart", "colorEnd", "gravity", "image", "additive", "order", "maxParticles"});
    ParticleSystem ps;
    auto& s = ps.settings;
    if (j.contains("duration")) s.duration = Number(j["duration"], path + "/duration");
    if (j.contains("loop")) s.loop = Bool(j["loop"], path + "/loop");
    if (j.contains("burst")) s.burst = Count(j["burst"], DataLimits::kParticlesPerSystem, path + "/burst");
    if (j.contains("rate")) {
      s.rate = Number(j["rate"], path + "/rate");
      // Both ends are allowed, and the negated form rejects NaN as well. A rate of 0 is valid.
      if (!(s.rate >= 0.0f && s.rate <= DataLimits::kEmissionRate)) {
        Fail(path + "/rate", "expected particles per second from 0 to " + std::to_string(static_cast<int>(DataLimits::kEmissionRate)));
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
    // Only the settings are stored here; Reserve waits for CheckTotals, when the whole scene is
    // known to fit.
    o.particles = ps;
  }

  void ReadBehaviours(GameObject& o, const json& j, const std::string& path) {
    ForEachObject(j, path, {"expected a list of behaviours"}, {"class", "fields"},
                  [&](const json& b, const std::string& p) { ReadBehaviour(o, b, p); });
  }

  // Creates the behaviour through the registry, binds each field given in the file and then
  // attaches it. Fields not mentioned keep what the class's create gave them.
  void ReadBehaviour(GameObject& o, const json& b, const std::string& path) {
    if (!b.contains("class")) Fail(path, "a behaviour needs a \"class\"");
    std::string cls = String(b["class"], path + "/class");
    const ClassInfo* info = engine_.registry().Find(cls);
    if (info == nullptr) Fail(path + "/class", "unknown class '" + cls + "'");
    auto behaviour = info->create();
    // Starts as an empty object, so the scene receives an object even when "fields" is missing. It
    // is a copy of the file's JSON, because it is moved into the attach call below.
    json fields = json::object();
    if (b.contains("fields")) {
      fields = Object(b["fields"], path + "/fields");
      for (const auto& [key, value] : fields.items()) {
        const std::string p = path + "/fields/" + key;
        const FieldInfo* field = info->FindField(key);
        if (field == nullptr) Fail(p, "class '" + cls + "' has no field '" + key + "'");
        try {
          // Binding may come back through *this to resolve an object or an asset. Forward
          // references work, but the object found may not have its components yet.
          field->bind(*behaviour, value, *this, p);
        } catch (const json::exception& e) {
          // Caught here and not left to Run, so that the error names the field and not just the
          // object.
          Fail(p, JsonReader::Describe(e));
        }
      }
    }
    scene_->AttachBehaviour(o, *info, std::move(behaviour), std::move(fields));
  }

  // Called from the third pass, as each call is bound to a behaviour that must already be
  // attached.
  void ReadButton(GameObject& o, const json& j, const std::string& path) {
    KeyedObject(j, path, {"size", "onClick"});
    Button button;
    if (j.contains("size")) button.size = ReadVec2(j["size"], path + "/size");
    if (j.contains("onClick")) {
      ForEachObject(j["onClick"], path + "/onClick", {"expected a list of calls"}, {"target", "op", "arg"},
                    [&](const json& c, const std::string& p) { button.onClick.push_back(ReadCall(c, p)); });
    }
    o.button = button;
  }

  // A button's call of an operation: its target and operation exist, and it has an
  // argument exactly when the operation takes one.
  BoundCall ReadCall(const json& c, const std::string& path) {
    if (!c.contains("target") || !c.contains("op")) Fail(path, "a call needs \"target\" and \"op\"");
    BoundCall call;
    call.target = ResolveObject(c["target"], path + "/target");
    // ResolveObject accepts a JSON null, but a call without a target has nothing to act on.
    if (call.target == nullptr) Fail(path + "/target", "a call needs a target object");
    call.op = String(c["op"], path + "/op");
    if (c.contains("arg")) call.arg = Integer(c["arg"], path + "/arg");
    // Behaviours are asked first, so one that defines its own SetActive takes precedence over the
    // built-in operation.
    call.behaviour = call.target->FindOperation(call.op);
    if (call.behaviour == nullptr && call.op == kSetActiveOperation) {
      if (!call.arg) Fail(path, "operation 'SetActive' needs an \"arg\" (1 shows, 0 hides)");
      // Returns with a null behaviour, which is how the built-in SetActive differs from a call
      // bound to a behaviour.
      return call;
    }
    if (call.behaviour == nullptr) {
      Fail(path + "/op", "no behaviour on '" + call.target->name() + "' has an operation '" + call.op + "'");
    }
    // Not tested for null: the behaviour was just found by this same operation name.
    const OperationInfo* op = call.behaviour->classInfo().FindOperation(call.op);
    if (op->takesInt && !call.arg) Fail(path, "operation '" + call.op + "' needs an \"arg\"");
    if (!op->takesInt && call.arg) Fail(path + "/arg", "operation '" + call.op + "' takes no argument");
    return call;
  }

  // Besides checking clip events and tracks, this reads the object's button. Everything here
  // depends on all behaviours and children being in place.
  void CheckClipEvents(GameObject& o, const std::string& path) {
    // Finds the object's JSON again by its address. The result is used untested, so `o` must come
    // from created_, as it does in Run.
    const json& j = *std::find_if(created_.begin(), created_.end(), [&](const Created& c) { return c.object == &o; })->source;
    if (j.contains("button")) ReadButton(o, j["button"], path + "/button");
    if (!o.clips) return;
    for (const auto& clip : o.clips->clips()) {
      for (size_t i = 0; i < clip->events.size(); ++i) {
        const ClipEvent& e = clip->events[i];
        // Names the clip's place in the scene file, even when its content came from a clip file.
        std::string p = path + "/clips/" + clip->name + "/events/" + std::to_string(i);
        Behaviour* b = o.FindOperation(e.op);
        if (b == nullptr && e.op == kSetActiveOperation) {
          if (!e.arg) Fail(p, "operation 'SetActive' needs an \"arg\" (1 shows, 0 hides)");
          // The built-in operation has no OperationInfo to look up, so the checks below do not
          // apply.
          continue;
        }
        if (b == nullptr) Fail(p + "/op", "no behaviour on '" + o.name() + "' has an operation '" + e.op + "'");
        const OperationInfo* op = b->classInfo().FindOperation(e.op);
        if (op->takesInt && !e.arg) Fail(p, "operation '" + e.op + "' needs an \"arg\"");
      }
      for (size_t i = 0; i < clip->tracks.size(); ++i) {
        // Track paths are relative to the object that owns the clip, so the same clip can fit one
        // object and fail on another.
        if (o.FindDescendant(clip->tracks[i].path) == nullptr) {
          Fail(path + "/clips/" + clip->name + "/tracks/" + std::to_string(i) + "/path",
               "no object at '" + clip->tracks[i].path + "' below '" + o.name() + "'");
        }
      }
    }
  }

  Engine& engine_;
  std::string name_;
  std::unique_ptr<Scene> scene_;
  // Parents before their children, in file order. Also serves as the object count for the limit.
  std::vector<Created> created_;
  std::set<std::string> layers_;
  bool readOtherFiles_ = false;
};

}  // namespace

// `path` is put before the positions in error messages; it is empty when the clip is the root of
// its file.
std::shared_ptr<Clip> SceneLoader::ParseClip(const json& j, const std::string& name, const std::string& file,
                                              const std::string& path) {
  return ClipReader(file).Read(j, name, path);
}

std::unique_ptr<Scene> SceneLoader::Load(Engine& engine, const std::string& name) {
  // Holds a share of the parsed root, which keeps it alive for the whole build.
  SceneShelf::Parsed parsed = engine.sceneShelf().Get(engine, name);
  return Build(engine, name, *parsed.root, parsed.file);
}

// Does not go through the shelf, so the text is parsed on each call. The root is a local that
// outlives the build, as the loader needs.
std::unique_ptr<Scene> SceneLoader::FromText(Engine& engine, const std::string& name, std::string_view text,
                                             const std::string& file) {
  json root;
  try {
    root = JsonReader::Parse(text, file);
  } catch (const DataError& e) {
    throw SceneError(e.file(), e.jsonPath(), e.problem());
  }
  return Build(engine, name, root, file);
}

// `readOtherFiles` is written only when the build succeeds; if it throws, the caller's value is
// untouched.
std::unique_ptr<Scene> SceneLoader::Build(Engine& engine, const std::string& name, const json& root,
                                          const std::string& file, bool* readOtherFiles) {
  Loader loader(engine, name, file);
  std::unique_ptr<Scene> scene = loader.Run(root);
  if (readOtherFiles != nullptr) *readOtherFiles = loader.readOtherFiles();
  return scene;
}

}  // namespace engine
