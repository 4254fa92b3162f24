#pragma once

#include <string>

namespace engine {

// The system's first preferred language as a lower-case code ("ko", "en"); "en" when the
// system names none.
std::string SystemLanguage();

}  // namespace engine
