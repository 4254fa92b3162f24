/*
 * Turns JSON values into checked C++ values, testing type and shape before converting, so the
 * library's get is reached only with a matching type. Faults go through Fail, which throws, so
 * code after a failed check does not run. The vector and colour readers hand their elements to
 * Number with the index added to the path, so the message points at the exact element.
 */
#include "engine/scene_json.h"

#include <algorithm>
#include <limits>

#include "engine/json_reader.h"
#include "engine/scene_error.h"

namespace engine {

const std::string SceneJson::kFloatRange = "a number within float range (at most 3.4e38 either way)";
const std::string SceneJson::kIntRange = "a whole number from -2147483648 to 2147483647";

void SceneJson::Fail(const std::string& jsonPath, const std::string& what) const {
  throw SceneError(file_, jsonPath, what);
}

void SceneJson::CheckKeys(const json& j, const std::string& path, Keys allowed) const {
  for (const auto& item : j.items()) {
    // A plain name, not a structured binding: clang 14 cannot capture those in a lambda.
    const std::string& key = item.key();
    // The key is a std::string, so this compares the text and not the pointers.
    bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
    if (!ok) Fail(path + "/" + key, "unknown key '" + key + "'");
  }
}

const SceneJson::json& SceneJson::Object(const json& j, const std::string& path, const char* notObject) const {
  if (!j.is_object()) Fail(path, notObject);
  // Returns the argument itself, not a copy, so the result lives only as long as the caller's
  // JSON.
  return j;
}

float SceneJson::Number(const json& j, const std::string& path) const {
  if (!j.is_number()) Fail(path, "expected a number");
  auto v = JsonReader::ToFloat(j);
  if (!v) Fail(path, "expected " + kFloatRange);
  return *v;
}

int SceneJson::Integer(const json& j, const std::string& path) const {
  // The JSON library stores 3.0 as a floating-point number, so it is refused here although it is
  // whole.
  if (!j.is_number_integer()) Fail(path, "expected a whole number");
  auto v = JsonReader::ToInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!v) Fail(path, "expected " + kIntRange);
  return static_cast<int>(*v);
}

int SceneJson::Count(const json& j, int most, const std::string& path) const {
  // A wrong type becomes an empty result too, so with most at 10, both 11 and "3" get the same
  // message.
  auto v = j.is_number_integer() ? JsonReader::ToInteger(j, 0, most) : std::nullopt;
  if (!v) Fail(path, "expected a whole number from 0 to " + std::to_string(most));
  return static_cast<int>(*v);
}

bool SceneJson::Bool(const json& j, const std::string& path) const {
  if (!j.is_boolean()) Fail(path, "expected true or false");
  return j.get<bool>();
}

std::string SceneJson::String(const json& j, const std::string& path) const {
  if (!j.is_string()) Fail(path, "expected a text");
  return j.get<std::string>();
}

Vec2 SceneJson::ReadVec2(const json& j, const std::string& path) const {
  if (!j.is_array() || j.size() != 2) Fail(path, "expected [x, y]");
  return {Number(j[0], path + "/0"), Number(j[1], path + "/1")};
}

Vec3 SceneJson::ReadVec3(const json& j, const std::string& path, float defaultZ) const {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Fail(path, "expected [x, y] or [x, y, z]");
  return {Number(j[0], path + "/0"), Number(j[1], path + "/1"), j.size() == 3 ? Number(j[2], path + "/2") : defaultZ};
}

Color SceneJson::ReadColor(const json& j, const std::string& path) const {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The search starts after the '#'. It must come before the conversion, because std::stoi would
    // throw on some other text and accept a sign.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
      Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // For "#ff8000" the pairs at 1, 3 and 5 give 255, 128 and 0, so about 1.0, 0.502 and 0.0, with
    // alpha 1.
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }
  // Array components are taken as they stand, without division by 255 or clamping, so full red is
  // [1, 0, 0].
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
  return {Number(j[0], path + "/0"), Number(j[1], path + "/1"), Number(j[2], path + "/2"),
          j.size() == 4 ? Number(j[3], path + "/3") : 1.0f};
}

}  // namespace engine
