#include "engine/web/page_link_opener.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, tolvarin_js_open_link, (const char* url), {
  var address = UTF8ToString(url);
  if (Module.onOpenLink) Module.onOpenLink(address);
  var tab = null;
  try { tab = window.open(address, '_blank'); } catch (e) { tab = null; }
  if (!tab) return 0;
  // The store's page gets no handle back on the game's page.
  try { tab.opener = null; } catch (e) { /* another origin already */ }
  return 1;
});
// clang-format on

namespace engine {

void PageLinkOpener::Open(const std::string& url) {
  if (tolvarin_js_open_link(url.c_str()) != 0) {
    log_("opened " + url);
  } else {
    log_("cannot open " + url + ": the browser did not open a tab for it");
  }
}

}  // namespace engine
