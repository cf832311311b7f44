#pragma once
// Reflection: every component and record describes its fields and operations once, in a static `Describe`. The
// description serves the content loader (JSON → fields, button bindings → operations), the console (get/set/call)
// and tests. JSON stays out of this header (json_fwd only).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/name.h"

namespace ds {

using Json = nlohmann::json;
class ClassInfo;
class World;

// ---- Asset references: names resolved by the asset catalogue (content/*.json) -----------------------------------
struct SpriteRef {
  Name name;
  friend bool operator==(SpriteRef, SpriteRef) = default;
};
struct MaterialRef {
  Name name;
  friend bool operator==(MaterialRef, MaterialRef) = default;
};
struct AudioClipRef {
  Name name;
  friend bool operator==(AudioClipRef, AudioClipRef) = default;
};
struct MeshRef {
  Name name;
  friend bool operator==(MeshRef, MeshRef) = default;
};

using Duration = std::chrono::milliseconds;

// ---- Types ----------------------------------------------------------------------------------------------------
enum class TypeKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vec2,
  Vec3,
  Color,
  Quat,
  Duration,
  Sprite,
  Material,
  AudioClip,
  Mesh,
  Object,
  Component,
  List,
  Record
};

struct TypeInfo {
  TypeKind kind;
  std::string name;                            // for messages: "int", "list of GameObject", "Image"
  const TypeInfo* element = nullptr;           // List
  const ClassInfo& (*cls)() = nullptr;         // Component (the class referred to) and Record
  size_t (*size)(const void* list) = nullptr;  // List operations on std::vector<element>
  void (*resize)(void* list, size_t n) = nullptr;
  void* (*at)(void* list, size_t i) = nullptr;
};

template <class T>
struct TypeTraits;  // specialised below and in reflection.cpp

template <class T>
const TypeInfo& TypeOf() {
  return TypeTraits<std::remove_cv_t<T>>::Get();
}

#define DS_DECLARE_TYPE(T)        \
  template <>                     \
  struct TypeTraits<T> {          \
    static const TypeInfo& Get(); \
  };
DS_DECLARE_TYPE(bool)
DS_DECLARE_TYPE(int)
DS_DECLARE_TYPE(float)
DS_DECLARE_TYPE(double)
DS_DECLARE_TYPE(std::string)
DS_DECLARE_TYPE(Vec2)
DS_DECLARE_TYPE(Vec3)
DS_DECLARE_TYPE(Color)
DS_DECLARE_TYPE(Quat)
DS_DECLARE_TYPE(Duration)
DS_DECLARE_TYPE(SpriteRef)
DS_DECLARE_TYPE(MaterialRef)
DS_DECLARE_TYPE(AudioClipRef)
DS_DECLARE_TYPE(MeshRef)
DS_DECLARE_TYPE(ObjectRef)
#undef DS_DECLARE_TYPE

TypeInfo MakeListType(const TypeInfo& element, size_t (*size)(const void*), void (*resize)(void*, size_t),
                      void* (*at)(void*, size_t));
TypeInfo MakeComponentType(const ClassInfo& (*cls)(), std::string name);
TypeInfo MakeRecordType(const ClassInfo& (*cls)(), std::string name);

template <class E>
struct TypeTraits<std::vector<E>> {
  static const TypeInfo& Get() {
    static const TypeInfo info = MakeListType(
        TypeOf<E>(), [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); },
        [](void* l, size_t n) { static_cast<std::vector<E>*>(l)->resize(n); },
        [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; });
    return info;
  }
};

template <class C>
struct TypeTraits<Ref<C>> {
  static const TypeInfo& Get() {
    static const TypeInfo info = MakeComponentType(&C::StaticClass, C::kClassName);
    return info;
  }
};

// Records (plain structs with a static Describe, declared with DS_RECORD).
template <class T>
requires requires { T::kIsRecord; }
struct TypeTraits<T> {
  static const TypeInfo& Get() {
    static const TypeInfo info = MakeRecordType(&T::StaticClass, T::kClassName);
    return info;
  }
};

// ---- Reading and writing values ----------------------------------------------------------------------------------
// How object paths in content and console values are resolved to objects.
struct ReadContext {
  std::function<GameObject*(std::string_view path)> resolveObject;
  std::function<bool(TypeKind kind, Name name)> assetExists;  // unset: any name is accepted
};

// Converts `value` into the field at `dst`. On failure returns false with a message of what was expected.
bool ReadValue(const TypeInfo& type, void* dst, const Json& value, const ReadContext& ctx, std::string& error);
// Converts the field at `src` to JSON (objects as their paths, assets as their names).
Json WriteValue(const TypeInfo& type, const void* src);

// ---- Classes ---------------------------------------------------------------------------------------------------
struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  std::function<void*(void* self)> address;  // `self` is the most-derived object; for class-wide fields the World
  bool isStatic = false;
};

struct MethodInfo {
  std::string name;
  bool isPublic = true;  // false: a delayed handler or private step, callable by Invoke and the console only
  std::vector<const TypeInfo*> params;
  std::function<bool(void* self, const Json& args, std::string& error)> call;
};

class Component;

class ClassInfo {
 public:
  std::string name;
  bool isComponent = false;
  std::unique_ptr<Component> (*create)() = nullptr;  // components only
  void* (*self)(Component*) = nullptr;               // component → most-derived pointer
  std::function<Component*()> instance;              // class-wide `instance`, when the class has one
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
};

bool CallMethod(const MethodInfo& method, void* self, const Json& args, std::string& error);
bool ReadArgument(const Json& args, size_t index, const TypeInfo& type, void* dst, std::string& error);

// Fills a ClassInfo from a class's static Describe.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A field that is a data member.
  template <class F>
  ClassBuilder& Field(std::string_view name, F T::*member) {
    info_.fields.push_back({std::string(name), &TypeOf<F>(),
                            [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }, false});
    return *this;
  }
  // A field reached through an accessor `F& (T&)` (for fields held outside the object).
  template <class Fn>
  requires std::is_invocable_v<Fn, T&> ClassBuilder& Field(std::string_view name, Fn accessor) {
    using F = std::remove_reference_t<std::invoke_result_t<Fn, T&>>;
    info_.fields.push_back({std::string(name), &TypeOf<F>(),
                            [accessor](void* self) -> void* { return &accessor(*static_cast<T*>(self)); }, false});
    return *this;
  }
  // A class-wide field reached without an instance, `F& (World&)`: state the world keeps for the class.
  template <class Fn>
  requires std::is_invocable_v<Fn, World&> ClassBuilder& Static(std::string_view name, Fn accessor) {
    using F = std::remove_reference_t<std::invoke_result_t<Fn, World&>>;
    info_.fields.push_back({std::string(name), &TypeOf<F>(),
                            [accessor](void* world) -> void* { return &accessor(*static_cast<World*>(world)); }, true});
    return *this;
  }
  // A public operation, bindable to buttons and callable from the console.
  template <class... A>
  ClassBuilder& Method(std::string_view name, void (T::*method)(A...)) {
    AddMethod(name, method, true);
    return *this;
  }
  // A private step or delayed handler: reachable by Invoke and by the console, not by buttons.
  template <class... A>
  ClassBuilder& Handler(std::string_view name, void (T::*method)(A...)) {
    AddMethod(name, method, false);
    return *this;
  }
  // The class-wide `instance` handle.
  ClassBuilder& Instance(Ref<T>* ref) {
    info_.instance = [ref]() -> Component* { return ref->get(); };
    info_.fields.push_back({"instance", &TypeOf<Ref<T>>(), [ref](void*) -> void* { return ref; }, true});
    return *this;
  }

 private:
  template <class... A>
  void AddMethod(std::string_view name, void (T::*method)(A...), bool isPublic) {
    MethodInfo m;
    m.name = std::string(name);
    m.isPublic = isPublic;
    m.params = {&TypeOf<std::decay_t<A>>()...};
    m.call = [method](void* self, const Json& args, std::string& error) -> bool {
      std::tuple<std::decay_t<A>...> values;
      bool ok = true;
      [&]<size_t... I>(std::index_sequence<I...>) {
        ((ok = ok && ReadArgument(args, I, TypeOf<std::decay_t<A>>(), &std::get<I>(values), error)), ...);
      }
      (std::index_sequence_for<A...>{});
      if (!ok) return false;
      std::apply([&](auto&... v) { (static_cast<T*>(self)->*method)(v...); }, values);
      return true;
    };
    info_.methods.push_back(std::move(m));
  }

  ClassInfo& info_;
};

// Declares the reflection hooks of a component class; put it first in the class body.
#define DS_COMPONENT(Class)                                                   \
 public:                                                                      \
  static constexpr const char* kClassName = #Class;                           \
  static const ::ds::ClassInfo& StaticClass();                                \
  const ::ds::ClassInfo& classInfo() const override { return StaticClass(); } \
  static void Describe(::ds::ClassBuilder<Class>& c);                         \
                                                                              \
 private:

// Declares the reflection hooks of a plain record (content such as a sound entry or a quiz question).
#define DS_RECORD(Class)                            \
  static constexpr bool kIsRecord = true;           \
  static constexpr const char* kClassName = #Class; \
  static const ::ds::ClassInfo& StaticClass();      \
  static void Describe(::ds::ClassBuilder<Class>& c);

// Defines StaticClass() in the class's .cpp file.
#define DS_DEFINE_COMPONENT(Class)                                                \
  const ::ds::ClassInfo& Class::StaticClass() {                                   \
    static const ::ds::ClassInfo info = ::ds::BuildComponentClass<Class>(#Class); \
    return info;                                                                  \
  }
#define DS_DEFINE_RECORD(Class)                                                \
  const ::ds::ClassInfo& Class::StaticClass() {                                \
    static const ::ds::ClassInfo info = ::ds::BuildRecordClass<Class>(#Class); \
    return info;                                                               \
  }

template <class T>
ClassInfo BuildComponentClass(const char* name) {
  ClassInfo info;
  info.name = name;
  info.isComponent = true;
  info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
  ClassBuilder<T> builder(info);
  T::Describe(builder);
  return info;
}

template <class T>
ClassInfo BuildRecordClass(const char* name) {
  ClassInfo info;
  info.name = name;
  ClassBuilder<T> builder(info);
  T::Describe(builder);
  return info;
}

// ---- The registry of component classes by name ----------------------------------------------------------------------
void RegisterClass(const ClassInfo& info);
const ClassInfo* FindClass(std::string_view name);
std::vector<const ClassInfo*> AllClasses();

}  // namespace ds
