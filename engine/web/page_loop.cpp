#include "engine/web/page_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace engine {

namespace {

PageLoop::Hooks& TheHooks() {
  static PageLoop::Hooks hooks;
  return hooks;
}

bool pageHidden = false;

void SetHidden(bool hidden) {
  if (hidden == pageHidden) return;
  pageHidden = hidden;
  if (TheHooks().visibility) TheHooks().visibility(hidden);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  SetHidden(event->hidden != 0);
  return EM_FALSE;
}

void OneFrame() {
  // Some browsers still run a frame or two after hiding; those wait too.
  if (pageHidden) return;
  if (!TheHooks().frame || !TheHooks().frame()) emscripten_cancel_main_loop();
}

}  // namespace

void PageLoop::Run(Hooks hooks) {
  TheHooks() = std::move(hooks);
  EmscriptenVisibilityChangeEvent now{};
  if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) SetHidden(now.hidden != 0);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // 0 fps: the browser's animation frames set the pace. No simulated infinite loop: the
  // caller's objects live on the heap and this returns to the page.
  emscripten_set_main_loop(OneFrame, 0, 0);
}

bool PageLoop::hidden() { return pageHidden; }

}  // namespace engine
