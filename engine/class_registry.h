/*
 * Ties C++ members and methods to the names that scene data uses. ClassRegistry::Add creates a
 * ClassInfo and returns a ClassBuilder, whose chained Field and Op calls store lambdas that cast
 * back to the concrete class. When a stored binder runs, the member's type picks the BindValue
 * overload, and BindContext resolves references or reports errors. Lists and described records
 * call BindValue again for their parts, lengthening the JSON path at each level so that an error
 * names the exact value.
 */
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_refs.h"
#include "engine/behaviour.h"

namespace engine {

class GameObject;

// What a field binding may ask of the scene being loaded.
class BindContext {
 public:
  virtual ~BindContext() = default;
  // An object named by `value` (a name unique in the scene, or a path "parent/child"),
  // or null for JSON null. Anything else is a load error.
  virtual GameObject* ResolveObject(const nlohmann::json& value, const std::string& jsonPath) = 0;
  // The checked asset path for `value`; a missing file is a load error.
  virtual std::string ResolveAsset(const nlohmann::json& value, const std::string& jsonPath) = 0;
  // An implementation must throw or end the program. The binders dereference empty optionals right
  // after a failed check if this ever returns.
  [[noreturn]] virtual void Fail(const std::string& jsonPath, const std::string& what) = 0;
};

// An int field held to [lo, hi] at load (sizes and counts, see engine/data_limits.h).
struct BoundedInt {
  // Points at the field being bound and does not own it, so a BoundedInt must not outlive that
  // object.
  int* value;
  int lo;
  int hi;
};

void BindValue(float& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(BoundedInt& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(int& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(bool& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(std::string& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(GameObject*& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(PictureRef& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);
void BindValue(SoundRef& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);

// Declared ahead because the concept below names it before its definition.
template <class R>
class RecordFields;

// A plain record bound field by field; it declares its fields in
// `static void Describe(RecordFields<R>&)`.
template <class R>
concept DescribedRecord = requires(RecordFields<R>& fields) { R::Describe(fields); };

template <DescribedRecord R>
void BindValue(R& out, const nlohmann::json& j, BindContext& ctx, const std::string& path);

template <class X>
void BindValue(std::vector<X>& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  if (!j.is_array()) ctx.Fail(path, "expected a list");
  out.clear();
  // Elements start default-constructed, so X needs a default constructor, and a record in the list
  // keeps its default for each field its JSON leaves out. Old contents are dropped first, so a
  // list replaces the defaults instead of adding to them.
  out.resize(j.size());
  // The third element of a list at "/waves" is bound with the path "/waves/2".
  for (size_t i = 0; i < j.size(); ++i) BindValue(out[i], j[i], ctx, path + "/" + std::to_string(i));
}

using FieldBinder = std::function<void(void* object, const nlohmann::json&, BindContext&, const std::string&)>;

template <class R>
class RecordFields {
 public:
  template <class M>
  RecordFields& Field(std::string name, M R::*member) {
    // emplace keeps the first binder if the same name is declared twice.
    fields_.emplace(std::move(name), [member](void* obj, const nlohmann::json& j, BindContext& ctx,
                                              const std::string& path) {
      // The cast from void* is valid only because Bind passes the address of an R.
      BindValue(static_cast<R*>(obj)->*member, j, ctx, path);
    });
    return *this;
  }
  // The overload with bounds is for int members only; it wraps the member in a BoundedInt so that
  // the range is checked before anything is written.
  RecordFields& Field(std::string name, int R::*member, int lo, int hi) {
    fields_.emplace(std::move(name), [member, lo, hi](void* obj, const nlohmann::json& j, BindContext& ctx,
                                                      const std::string& path) {
      BoundedInt bounded{&(static_cast<R*>(obj)->*member), lo, hi};
      BindValue(bounded, j, ctx, path);
    });
    return *this;
  }
  void Bind(R& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) const {
    if (!j.is_object()) ctx.Fail(path, "expected an object");
    // Walks the keys that are present, so a missing key leaves its member untouched, while an
    // unknown one is an error and a misspelt name cannot pass unnoticed.
    for (const auto& [key, value] : j.items()) {
      auto it = fields_.find(key);
      if (it == fields_.end()) ctx.Fail(path + "/" + key, "unknown field '" + key + "'");
      it->second(&out, value, ctx, path + "/" + key);
    }
  }

 private:
  std::map<std::string, FieldBinder> fields_;
};

template <DescribedRecord R>
void BindValue(R& out, const nlohmann::json& j, BindContext& ctx, const std::string& path) {
  // The field table is built again for each record bound, so a list of 100 records runs Describe
  // 100 times. Describe should therefore only declare fields.
  RecordFields<R> fields;
  R::Describe(fields);
  fields.Bind(out, j, ctx, path);
}

struct FieldInfo {
  std::string name;
  // Expects a behaviour of the class this field was declared for; the cast inside is not checked.
  std::function<void(Behaviour&, const nlohmann::json&, BindContext&, const std::string&)> bind;
};

struct OperationInfo {
  std::string name;
  // Tells whether `call` uses its int. When false, the number passed is ignored.
  bool takesInt = false;
  std::function<void(Behaviour&, int)> call;
};

// A scripted class: how to make one, its bindable fields and its named operations.
struct ClassInfo {
  std::string name;
  // Makes a bare object. It does not set the behaviour's owner or its class info.
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(const std::string& field) const;
  const OperationInfo* FindOperation(const std::string& op) const;
};

template <class T>
class ClassBuilder {
 public:
  // Keeps a pointer to `info`, which must outlive the builder.
  explicit ClassBuilder(ClassInfo& info) : info_(&info) {}

  template <class M>
  ClassBuilder& Field(std::string name, M T::*member) {
    info_->fields.push_back({std::move(name), [member](Behaviour& b, const nlohmann::json& j, BindContext& ctx,
                                                       const std::string& path) {
                               // The static_cast is unchecked, so `b` must really be a T, as it is
                               // when it came from this ClassInfo's own `create`.
                               BindValue(static_cast<T&>(b).*member, j, ctx, path);
                             }});
    return *this;
  }
  ClassBuilder& Op(std::string name, void (T::*fn)()) {
    info_->operations.push_back({std::move(name), false, [fn](Behaviour& b, int) { (static_cast<T&>(b).*fn)(); }});
    return *this;
  }
  // The method's signature selects the overload: one taking an int sets takesInt, one without
  // arguments clears it.
  ClassBuilder& Op(std::string name, void (T::*fn)(int)) {
    info_->operations.push_back({std::move(name), true, [fn](Behaviour& b, int arg) { (static_cast<T&>(b).*fn)(arg); }});
    return *this;
  }

 private:
  ClassInfo* info_;
};

// Every class that scene files may name. Subsystems add theirs from a Register function.
class ClassRegistry {
 public:
  template <std::derived_from<Behaviour> T>
  ClassBuilder<T> Add(std::string name) {
    // Allocated on its own so that its address stays the same when other classes are added;
    // behaviours and builders hold plain pointers to it.
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::make_unique<T>(); };
    // Taken before the move below empties `info`; the object itself stays where it is.
    ClassInfo& ref = *info;
    // Adding a name again destroys the earlier ClassInfo, and pointers to that one become invalid.
    classes_[std::move(name)] = std::move(info);
    return ClassBuilder<T>(ref);
  }
  const ClassInfo* Find(const std::string& name) const;

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace engine
