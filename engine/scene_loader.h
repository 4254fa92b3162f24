#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class Scene;
struct Clip;

// Builds a scene from assets/scenes/<name>.json. Every problem throws SceneError naming
// the file and the JSON path; nothing is guessed. The format:
//
//   {"objects": [OBJECT, ...]}
//   OBJECT: {"name": "...", "tag": "...", "active": true,
//            "position": [x, y(, z)], "rotation": deg, "scale": [x, y(, z)] | s,
//            "anchor": {"x": "left"|"right", "y": "top"|"bottom"},
//            "inField": false (true: it and its children are drawn only inside the field),
//            "sprite": {"image": "pictures/a.svg", "size": [w, h], "color": COLOR,
//                       "order": n, "additive": false, "visible": true, "round": false},
//            "text": {"text": "...", "size": h, "color": COLOR, "align": "left"|"center"|"right",
//                     "order": n, "bold": false},
//            "collider": {"shape": "circle", "radius": r, "offset": [x, y], LAYERS}
//                      | {"shape": "box", "size": [w, h], "offset": [x, y], LAYERS},
//            "body": {"velocity": [x, y]},
//            "clips": {"name": CLIP | "clips/file.json", ...},
//            "animator": {"states": [{"parameter": "state", "value": 2, "clip": "name"}]},
//            "particles": {PARTICLE SETTINGS}, "sound": {"volume": 1},
//            "camera": {"halfHeight": 5, "background": COLOR},
//            "button": {"size": [w, h], "onClick": [{"target": "object", "op": "Name", "arg": 1}]},
//            "behaviours": [{"class": "Name", "fields": {"field": value, ...}}],
//            "children": [OBJECT, ...]}
//   COLOR: [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   LAYERS: "layer": "name", "hits": ["other", ...] (a pair is tested when either lists
//           the other's layer; no layer meets everything), "queryOnly": true (point
//           queries only, no contacts)
//   CLIP: {"length": s, "loop": false, "autoplay": false (start whenever the object is shown),
//          "tracks": [{"path": "child/grandchild", "property": "position"|"scale"|"rotation"|"color"|"active",
//                      "keys": [[t, v...], ...]}],   (a null value keeps the object's own)
//          "events": [{"time": s, "op": "Name", "arg": 1}]}
// Sizes and counts are held to engine/data_limits.h.
// Object references in fields and buttons are names unique in the file, or paths "a/b".
// Besides the operations of behaviours, buttons and clip events may call "SetActive"
// with "arg" 1 or 0 on any object, to show or hide it.
class SceneLoader {
 public:
  // Loads the named scene into a new Scene for `engine`, through the engine's shelf of
  // parsed scene files.
  static std::unique_ptr<Scene> Load(Engine& engine, const std::string& name);
  // Builds a scene from its parsed file; `readOtherFiles` (if given) tells whether it
  // also read clip files.
  static std::unique_ptr<Scene> Build(Engine& engine, const std::string& name, const nlohmann::json& root,
                                      const std::string& file, bool* readOtherFiles = nullptr);
  // The same from text already read; `file` names it in errors.
  static std::unique_ptr<Scene> FromText(Engine& engine, const std::string& name, std::string_view text,
                                         const std::string& file);
  // Parses one clip (also used for clip files).
  static std::shared_ptr<Clip> ParseClip(const nlohmann::json& j, const std::string& name, const std::string& file,
                                         const std::string& path);
};

}  // namespace engine
