#include "engine/sdl/system_locale.h"

#include <cctype>
#include <cstdlib>

#include <SDL.h>

namespace engine {

namespace {

// "ko_KR.UTF-8@euro" -> "ko"; "C" and "POSIX" are no language at all.
std::string LanguageOf(std::string locale) {
  size_t end = locale.find_first_of("_.@-");
  if (end != std::string::npos) locale.resize(end);
  for (char& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (locale.empty() || locale == "c" || locale == "posix") return "en";
  return locale;
}

}  // namespace

std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') return LanguageOf(value);
  }
  // LANGUAGE is a list of preferences; the first entry is the one wanted.
  if (const char* list = getenv("LANGUAGE"); list != nullptr && *list != '\0') {
    std::string first(list);
    first.resize(first.find(':') == std::string::npos ? first.size() : first.find(':'));
    if (!first.empty()) return LanguageOf(first);
  }
  return "";
}

std::string SystemLanguage() {
  // SDL reads LANG before LANGUAGE and never LC_ALL or LC_MESSAGES, so the environment
  // is read here first.
  std::string language = LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
  if (!language.empty()) return language;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language != nullptr) language = locales[0].language;
    SDL_free(locales);
  }
  return LanguageOf(language);
}

}  // namespace engine
