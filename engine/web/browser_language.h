#pragma once

#include <string>

namespace engine {

// The page's language from navigator.language, as the game names languages: the
// primary subtag in lower case ("ko-KR" -> "ko"); "en" when the browser says none.
std::string BrowserLanguage();
// The same rule on a language tag (kept apart so it can be checked on its own).
std::string PrimaryLanguage(const std::string& tag);

}  // namespace engine
