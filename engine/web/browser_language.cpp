/*
 * Asks the page for its language tag through a small JavaScript function and reduces it to the
 * part before the first '-' or '_'.
 */
#include "engine/web/browser_language.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>

// clang-format off
EM_JS(char*, tolvarin_js_language, (), {
  var tag = (typeof navigator !== 'undefined' && navigator.language) ? navigator.language : "";
  var size = lengthBytesUTF8(tag) + 1;
  var out = _malloc(size);
  stringToUTF8(tag, out, size);
  return out;
});
// clang-format on

namespace engine {

std::string PrimaryLanguage(const std::string& tag) {
  std::string language;
  for (char c : tag) {
    if (c == '-' || c == '_') break;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language.empty() ? "en" : language;
}

std::string BrowserLanguage() {
  char* tag = tolvarin_js_language();
  std::string language = PrimaryLanguage(tag != nullptr ? tag : "");
  // The JavaScript side took this buffer from _malloc, so it is released here.
  std::free(tag);
  return language;
}

}  // namespace engine
