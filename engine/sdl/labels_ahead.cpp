#include "engine/sdl/labels_ahead.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/sdl/text_cache.h"

namespace engine {

int LabelsAhead::Make(TextCache& texts, const Scene& scene, const View& view) {
  const int before = texts.builds();
  for (const GameObject* o : scene.objects()) {
    if (!o->text || !o->activeInHierarchy() || o->text->text.empty()) continue;
    const Text& t = *o->text;
    // The line height the renderer asks for (SceneRenderer::DrawText).
    const float linePx = t.size * std::fabs(o->WorldScale().y) * view.pixelsPerUnit();
    texts.Get(t.text, linePx, t.bold, t.align);
  }
  return texts.builds() - before;
}

}  // namespace engine
