#pragma once

#include <functional>
#include <string>

namespace engine {

// The system's language as a lower-case code ("ko", "en"); "en" when the system names
// none. On a POSIX desktop LC_ALL, LC_MESSAGES, LANG and LANGUAGE are asked in that
// order, the first one set deciding; elsewhere the system's preferred locales answer.
std::string SystemLanguage();

// The same rule over any environment; "" when none of the variables is set.
// "C" and "POSIX" decide too: they mean English.
std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace engine
