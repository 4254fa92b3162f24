#include "engine/sdl/system_locale.h"

#include <cctype>

#include <SDL.h>

namespace engine {

std::string SystemLanguage() {
  std::string language;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language != nullptr) language = locales[0].language;
    SDL_free(locales);
  }
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "C" and "POSIX" are no language at all.
  if (language.empty() || language == "c" || language == "posix") return "en";
  return language;
}

}  // namespace engine
