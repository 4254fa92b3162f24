#include "engine/sdl/labels_ahead.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/sdl/text_cache.h"

namespace engine {

bool LabelsAhead::Make(TextCache& texts, const Scene& scene, const View& view, int most) {
  const int before = texts.builds();
  for (const GameObject* o : scene.objects()) {
    if (!o->text || !o->activeInHierarchy() || o->text->text.empty()) continue;
    // Those made already are only looked up.
    if (texts.builds() - before >= most) return false;
    const Text& t = *o->text;
    // The line height the renderer asks for (SceneRenderer::DrawText).
    const float linePx = t.size * std::fabs(o->WorldScale().y) * view.pixelsPerUnit();
    texts.Get(t.text, linePx, t.bold, t.align);
  }
  return true;
}

}  // namespace engine
