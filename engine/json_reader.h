#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The one way the game reads its JSON data files. Whatever the JSON library objects to
// (bad syntax, a number beyond a double, nesting deeper than DataLimits::kJsonDepth)
// comes out as a DataError naming the file and the JSON path where it happened.
class JsonReader {
 public:
  static nlohmann::json Parse(std::string_view text, const std::string& file);
  // The whole file, at most DataLimits::kFileBytes; a missing or unreadable file is a
  // DataError too.
  static nlohmann::json ReadFile(const std::string& path);
  static std::string ReadText(const std::string& path);

  // A JSON number as a float: nullopt when it is not a number or lies beyond float range.
  static std::optional<float> ToFloat(const nlohmann::json& j);
  // A JSON whole number: nullopt when it is not one or lies outside [lo, hi].
  static std::optional<int64_t> ToInteger(const nlohmann::json& j, int64_t lo, int64_t hi);
  // The library's message without its "[json.exception...]" prefix.
  static std::string Describe(const nlohmann::json::exception& e);
  // "/a/0/b" with '~' and '/' in names escaped as in a JSON pointer.
  static std::string PathItem(const std::string& name);
};

}  // namespace engine
