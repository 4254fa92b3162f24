#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "SoundDescription.h"

namespace sfx {

// Turns description JSON into a SoundDescription, rejecting anything it does not understand
// so a typo in a field name cannot silently fall back to a default.
class DescriptionParser {
 public:
  static constexpr float kMaxLength = 10.0f;

  // `source` names the text in error messages (usually its file path).
  static SoundDescription Parse(std::string_view text, const std::string& source);
  static SoundDescription Load(const std::filesystem::path& path);
};

}  // namespace sfx
