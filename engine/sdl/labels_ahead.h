#pragma once

namespace engine {

class Scene;
class TextCache;
class View;

// The labels a scene shows as it opens, made before it opens: a scene built ahead
// shows its first frame without setting type.
class LabelsAhead {
 public:
  // Makes the label of each text shown in `scene` as it stands, at the size `view`
  // draws it; returns how many were made.
  static int Make(TextCache& texts, const Scene& scene, const View& view);
};

}  // namespace engine
