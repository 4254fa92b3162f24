#pragma once

namespace engine {

class Scene;
class TextCache;
class View;

// The labels a scene shows as it opens, made before it opens: a scene built ahead
// shows its first frame without setting type.
class LabelsAhead {
 public:
  // Makes the labels of the texts shown in `scene` as it stands, at the sizes `view`
  // draws them, at most `most` of them; true once none is left to make.
  static bool Make(TextCache& texts, const Scene& scene, const View& view, int most);
};

}  // namespace engine
