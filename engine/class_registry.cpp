/*
 * Converts JSON values into typed fields and finds classes, fields and operations by name. Each
 * BindValue checks the value first and reports a mismatch through ctx.Fail, which never returns,
 * so the lines after a check rely on it having passed. The lookups answer null for an unknown
 * name.
 */
#include "engine/class_registry.h"

#include <limits>

#include "engine/json_reader.h"

namespace engine {

void BindValue(float& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_number()) ctx.Fail(path, "expected a number");
  auto v = JsonReader::ToFloat(j);
  if (!v) ctx.Fail(path, "expected a number within float range (at most 3.4e38 either way)");
  out = *v;
}

void BindValue(int& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  // A number written as 3.0 is parsed as floating point, so it is refused here although its value
  // is whole.
  if (!j.is_number_integer()) ctx.Fail(path, "expected a whole number");
  auto v = JsonReader::ToInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!v) ctx.Fail(path, "expected a whole number from -2147483648 to 2147483647");
  out = static_cast<int>(*v);
}

void BindValue(BoundedInt& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  // A wrong type and a value out of range both end as nullopt and share one message. With bounds 1
  // to 10, both 11 and 2.5 fail.
  auto v = j.is_number_integer() ? JsonReader::ToInteger(j, out.lo, out.hi) : std::nullopt;
  if (!v) ctx.Fail(path, "expected a whole number from " + std::to_string(out.lo) + " to " + std::to_string(out.hi));
  *out.value = static_cast<int>(*v);
}

void BindValue(bool& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_boolean()) ctx.Fail(path, "expected true or false");
  out = j.get<bool>();
}

void BindValue(std::string& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_string()) ctx.Fail(path, "expected a text");
  out = j.get<std::string>();
}

void BindValue(GameObject*& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  // Null passes this check because ResolveObject turns it into a null pointer, which leaves the
  // reference unset.
  if (!j.is_string() && !j.is_null()) ctx.Fail(path, "expected an object name");
  out = ctx.ResolveObject(j, path);
}

void BindValue(PictureRef& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_string()) ctx.Fail(path, "expected a picture path");
  out.path = ctx.ResolveAsset(j, path);
}

void BindValue(SoundRef& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_string()) ctx.Fail(path, "expected a sound path");
  out.path = ctx.ResolveAsset(j, path);
}

const FieldInfo* ClassInfo::FindField(const std::string& field) const {
  // The first match wins if a name was added twice. The pointer returned refers into the vector,
  // so adding fields later can invalidate it.
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(const std::string& op) const {
  for (const auto& o : operations) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

}  // namespace engine
