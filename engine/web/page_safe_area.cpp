#include "engine/web/page_safe_area.h"

#include <emscripten.h>

// CSS gives env() only to properties, so a hidden probe carries it as padding; the
// canvas's pixels per CSS pixel turn it into the picture's pixels.
// clang-format off
EM_JS(int, tolvarin_js_safe_inset, (int bottom), {
  var probe = document.getElementById('tolvarin-safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'tolvarin-safe-area';
    probe.setAttribute('aria-hidden', 'true');
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
                          'padding-top:env(safe-area-inset-top,0px);padding-bottom:env(safe-area-inset-bottom,0px)';
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  var css = parseFloat(bottom ? style.paddingBottom : style.paddingTop);
  var canvas = Module.canvas;
  var shown = canvas ? canvas.getBoundingClientRect().height : 0;
  if (!(css > 0) || !(shown > 0)) return 0;
  return Math.round(css * canvas.height / shown);
});
// clang-format on

namespace engine {

namespace {
// Asked every frame; the page is read again when the canvas changes size (a turn of the
// phone) and every half second besides.
constexpr double kMillisecondsBetweenReads = 500.0;
}  // namespace

SafeArea PageSafeArea(int width, int height) {
  static SafeArea known;
  static int knownW = -1, knownH = -1;
  static double readAt = 0.0;
  const double now = emscripten_get_now();
  if (width != knownW || height != knownH || now - readAt >= kMillisecondsBetweenReads) {
    known = {tolvarin_js_safe_inset(0), tolvarin_js_safe_inset(1)};
    knownW = width;
    knownH = height;
    readAt = now;
  }
  return known;
}

}  // namespace engine
