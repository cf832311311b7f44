/*
 * Converts between JSON and typed memory, and calls methods with JSON arguments. A TypeInfo says
 * what lies behind a void pointer: ReadValue and WriteValue switch on its kind and call themselves
 * for list elements and record fields, reached through functions stored in TypeInfo and FieldInfo.
 * CallMethod checks the argument count, then the method's stored function converts its arguments
 * with ReadArgument, which again uses ReadValue. Lists, records and arguments put their place in
 * front of an error from within. The class registry is shared, guarded by a mutex, and holds
 * pointers it does not own.
 */
#include "platform/core/reflection.h"

#include <cmath>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/json_text.h"

namespace ds {
namespace {

TypeInfo Simple(TypeKind kind, const char* name) {
  TypeInfo t;
  t.kind = kind;
  t.name = name;
  return t;
}

// Safe for any value: bytes that are not UTF-8 (a console word is taken as it comes) are replaced, not thrown on.
std::string Describe(const Json& v) {
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

bool Fail(std::string& error, const TypeInfo& type, const Json& v) {
  error = "expected " + type.name + ", got " + Describe(v);
  return false;
}

// Needs exactly `n` numbers. Elements are stored as they are checked, so [1, "x"] read into a Vec2
// sets x to 1 before it fails.
bool ReadFloats(const Json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!FitsFloat(v[i])) return false;
    out[i] = static_cast<float>(v[i].get<double>());
  }
  return true;
}

// Each pair of hex digits is one channel over 255: "#ff8000" gives 1, 128/255 (about 0.502) and 0.
// Without a fourth pair alpha stays 1. `c` may be partly set on failure, so ReadValue passes a
// local.
bool ReadHexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto hex = [&](size_t i, float& out) {
    unsigned v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char ch = s[k];
      v <<= 4;
      if (ch >= '0' && ch <= '9') v |= ch - '0';
      else if (ch >= 'a' && ch <= 'f') v |= ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') v |= ch - 'A' + 10;
      else return false;
    }
    out = v / 255.0f;
    return true;
  };
  c.a = 1.0f;
  return hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (s.size() == 7 || hex(7, c.a));
}

Json Floats(const float* f, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(f[i]);
  return a;
}

// The transparent std::less<> lets FindClass search with a string_view without building a string,
// and the map's order makes AllClasses come out sorted by name.
struct ClassRegistry {
  std::mutex mutex;
  std::map<std::string, const ClassInfo*, std::less<>> byName;
};
ClassRegistry& Registry() {
  static ClassRegistry r;
  return r;
}

}  // namespace

// The static gives each type one TypeInfo with a lasting address, which list types and fields rely
// on when they keep a pointer to it.
#define DS_DEFINE_TYPE(T, KIND, NAME)                          \
  const TypeInfo& TypeTraits<T>::Get() {                       \
    static const TypeInfo info = Simple(TypeKind::KIND, NAME); \
    return info;                                               \
  }
// Each name must read well after "expected ". The asset names must also start with an article and
// a space, which ReadValue cuts off for its "no sprite name ..." message.
DS_DEFINE_TYPE(bool, Bool, "a boolean")
DS_DEFINE_TYPE(int, Int, "an integer")
DS_DEFINE_TYPE(float, Float, "a number")
DS_DEFINE_TYPE(double, Double, "a number")
DS_DEFINE_TYPE(std::string, String, "a string")
DS_DEFINE_TYPE(Vec2, Vec2, "[x, y]")
DS_DEFINE_TYPE(Vec3, Vec3, "[x, y, z]")
DS_DEFINE_TYPE(Color, Color, "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")")
DS_DEFINE_TYPE(Quat, Quat, "Euler angles [x, y, z] in degrees")
DS_DEFINE_TYPE(Duration, Duration, "seconds")
DS_DEFINE_TYPE(SpriteRef, Sprite, "a sprite name")
DS_DEFINE_TYPE(MaterialRef, Material, "a material name")
DS_DEFINE_TYPE(AudioClipRef, AudioClip, "an audio clip name")
DS_DEFINE_TYPE(MeshRef, Mesh, "a mesh name")
DS_DEFINE_TYPE(ObjectRef, Object, "an object path")
#undef DS_DEFINE_TYPE

TypeInfo MakeListType(const TypeInfo& element, size_t (*size)(const void*), void (*resize)(void*, size_t),
                      void* (*at)(void*, size_t)) {
  TypeInfo t;
  t.kind = TypeKind::List;
  t.name = "a list of " + element.name;
  t.element = &element;
  t.size = size;
  t.resize = resize;
  t.at = at;
  return t;
}

TypeInfo MakeComponentType(const ClassInfo& (*cls)(), std::string name) {
  TypeInfo t;
  t.kind = TypeKind::Component;
  t.name = "the path of an object with " + name;
  // Stored, not called: this can run while the same class is still being described (a component
  // with a Ref to its own class), and calling StaticClass then would re-enter the initialisation
  // of its static.
  t.cls = cls;
  return t;
}

TypeInfo MakeRecordType(const ClassInfo& (*cls)(), std::string name) {
  TypeInfo t;
  t.kind = TypeKind::Record;
  t.name = "a " + name + " object";
  t.cls = cls;
  return t;
}

// `dst` must point to an object of the C++ type that `type` describes, since the casts cannot
// check it. On failure a single value is left as it was, but a vector, list or record may already
// be partly overwritten.
bool ReadValue(const TypeInfo& type, void* dst, const Json& v, const ReadContext& ctx, std::string& error) {
  switch (type.kind) {
    case TypeKind::Bool:
      if (!v.is_boolean()) return Fail(error, type, v);
      *static_cast<bool*>(dst) = v.get<bool>();
      return true;
    case TypeKind::Int: {
      // An unsigned number past INT64_MAX would read as a negative int64.
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX))
        return Fail(error, type, v);
      // Parsed text stores non-negative integers as unsigned, so 2147483648 was refused above;
      // this range catches -2147483649 and signed values built in code.
      const int64_t i = v.get<int64_t>();
      if (i < INT32_MIN || i > INT32_MAX) return Fail(error, type, v);
      *static_cast<int*>(dst) = static_cast<int>(i);
      return true;
    }
    case TypeKind::Float:
      if (!FitsFloat(v)) return Fail(error, type, v);
      *static_cast<float*>(dst) = static_cast<float>(v.get<double>());
      return true;
    case TypeKind::Double:
      if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(error, type, v);
      *static_cast<double*>(dst) = v.get<double>();
      return true;
    // The JSON gives seconds, the field holds whole milliseconds: 1.5 becomes 1500, and 0.0004
    // rounds to 0.
    case TypeKind::Duration:
      if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(error, type, v);
      *static_cast<Duration*>(dst) = Duration(static_cast<int64_t>(std::llround(v.get<double>() * 1000.0)));
      return true;
    case TypeKind::String:
      if (!v.is_string()) return Fail(error, type, v);
      *static_cast<std::string*>(dst) = v.get<std::string>();
      return true;
    case TypeKind::Vec2:
      if (!ReadFloats(v, &static_cast<Vec2*>(dst)->x, 2)) return Fail(error, type, v);
      return true;
    case TypeKind::Vec3:
      if (!ReadFloats(v, &static_cast<Vec3*>(dst)->x, 3)) return Fail(error, type, v);
      return true;
    case TypeKind::Quat: {
      Vec3 e;
      if (!ReadFloats(v, &e.x, 3)) return Fail(error, type, v);
      *static_cast<Quat*>(dst) = QuatFromEulerDegrees(e);
      return true;
    }
    case TypeKind::Color: {
      Color c;
      // The length test in ReadFloats decides between three and four numbers, so [1, 0, 0] fills
      // the first three and leaves alpha at this 1.
      float f[4] = {1, 1, 1, 1};
      if (v.is_string()) {
        if (!ReadHexColor(v.get<std::string>(), c)) return Fail(error, type, v);
      } else if (ReadFloats(v, f, 3) || ReadFloats(v, f, 4)) {
        c = {f[0], f[1], f[2], f[3]};
      } else {
        return Fail(error, type, v);
      }
      *static_cast<Color*>(dst) = c;
      return true;
    }
    case TypeKind::Sprite:
    case TypeKind::Material:
    case TypeKind::AudioClip:
    case TypeKind::Mesh: {
      if (!v.is_string()) return Fail(error, type, v);
      // All four are a single Name.
      const Name name(v.get<std::string>());
      if (ctx.assetExists && !ctx.assetExists(type.kind, name)) {
        error = "no " + type.name.substr(type.name.find(' ') + 1) + " \"" + v.get<std::string>() + "\"";
        return false;
      }
      *static_cast<Name*>(dst) = name;
      return true;
    }
    case TypeKind::Object:
    case TypeKind::Component: {
      // Both hold exactly one SlotId (ObjectRef and Ref<T>); null clears them.
      if (v.is_null()) {
        *static_cast<SlotId*>(dst) = SlotId{};
        return true;
      }
      if (!v.is_string() || !ctx.resolveObject) return Fail(error, type, v);
      GameObject* o = ctx.resolveObject(v.get<std::string>());
      if (!o) {
        error = "no object at path " + v.get<std::string>();
        return false;
      }
      if (type.kind == TypeKind::Object) {
        *static_cast<ObjectRef*>(dst) = o->ref();
        return true;
      }
      const ClassInfo& cls = type.cls();
      Component* c = o->GetComponent(cls);
      if (!c) {
        error = "the object at " + v.get<std::string>() + " has no " + cls.name;
        return false;
      }
      *static_cast<SlotId*>(dst) = c->id();
      return true;
    }
    case TypeKind::List: {
      if (!v.is_array()) return Fail(error, type, v);
      // Resizing keeps the elements already there, so a record in the list keeps the fields its
      // JSON leaves out.
      type.resize(dst, v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        if (!ReadValue(*type.element, type.at(dst, i), v[i], ctx, error)) {
          // Places pile up from the inside out: a bad third element in a field `clips` reads
          // "clips: [2]: expected ...".
          error = "[" + std::to_string(i) + "]: " + error;
          return false;
        }
      }
      return true;
    }
    case TypeKind::Record: {
      if (!v.is_object()) return Fail(error, type, v);
      const ClassInfo& cls = type.cls();
      for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = cls.FindField(it.key());
        // A static field's address function takes the World, while `dst` is the record, so such a
        // field counts as unknown here.
        if (!f || f->isStatic) {
          error = cls.name + " has no field " + it.key();
          return false;
        }
        if (!ReadValue(*f->type, f->address(dst), it.value(), ctx, error)) {
          error = it.key() + ": " + error;
          return false;
        }
      }
      return true;
    }
  }
  return Fail(error, type, v);
}

Json WriteValue(const TypeInfo& type, const void* src) {
  switch (type.kind) {
    case TypeKind::Bool: return *static_cast<const bool*>(src);
    case TypeKind::Int: return *static_cast<const int*>(src);
    // Widened to double, so a stored 0.1f is written as 0.10000000149011612.
    case TypeKind::Float: return *static_cast<const float*>(src);
    case TypeKind::Double: return *static_cast<const double*>(src);
    case TypeKind::Duration: return static_cast<const Duration*>(src)->count() / 1000.0;
    case TypeKind::String: return *static_cast<const std::string*>(src);
    case TypeKind::Vec2: return Floats(&static_cast<const Vec2*>(src)->x, 2);
    case TypeKind::Vec3: return Floats(&static_cast<const Vec3*>(src)->x, 3);
    // The angles need not be the ones read: (100, 0, 0) comes back with pitch 80 and yaw and roll
    // turned by 180, the same rotation.
    case TypeKind::Quat: {
      const Vec3 e = EulerDegreesFromQuat(*static_cast<const Quat*>(src));
      return Floats(&e.x, 3);
    }
    case TypeKind::Color: return Floats(&static_cast<const Color*>(src)->r, 4);
    case TypeKind::Sprite:
    case TypeKind::Material:
    case TypeKind::AudioClip:
    case TypeKind::Mesh: return std::string(static_cast<const Name*>(src)->str());
    case TypeKind::Object: {
      GameObject* o = static_cast<const ObjectRef*>(src)->get();
      return o ? Json(o->path()) : Json(nullptr);
    }
    case TypeKind::Component: {
      // An id that finds no component is written as null, which ReadValue takes back as a cleared
      // reference.
      Component* c = ComponentTable().Get(*static_cast<const SlotId*>(src));
      return c ? Json(c->gameObject().path()) : Json(nullptr);
    }
    case TypeKind::List: {
      Json a = Json::array();
      // `at` takes a mutable list; nothing is changed through it here.
      void* list = const_cast<void*>(src);
      for (size_t i = 0, n = type.size(src); i < n; ++i) a.push_back(WriteValue(*type.element, type.at(list, i)));
      return a;
    }
    case TypeKind::Record: {
      Json o = Json::object();
      for (const FieldInfo& f : type.cls().fields) o[f.name] = WriteValue(*f.type, f.address(const_cast<void*>(src)));
      return o;
    }
  }
  return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
  for (const MethodInfo& m : methods)
    if (m.name == methodName) return &m;
  return nullptr;
}

bool ReadArgument(const Json& args, size_t index, const TypeInfo& type, void* dst, std::string& error) {
  if (!args.is_array() || index >= args.size()) {
    error = "missing argument " + std::to_string(index + 1) + " (" + type.name + ")";
    return false;
  }
  // With an empty context any asset name is accepted, and an object or component argument can only
  // be null, as there is nothing to resolve a path.
  if (!ReadValue(type, dst, args[index], ReadContext{}, error)) {
    error = "argument " + std::to_string(index + 1) + ": " + error;
    return false;
  }
  return true;
}

// `self` must be the most-derived pointer, as the stored call casts it straight back to the class.
// Arguments that are not an array count as none, so null suits a method without parameters.
// isPublic is not looked at here; that is left to the caller.
bool CallMethod(const MethodInfo& method, void* self, const Json& args, std::string& error) {
  const size_t given = args.is_array() ? args.size() : 0;
  if (given != method.params.size()) {
    error =
        method.name + " takes " + std::to_string(method.params.size()) + " argument(s), got " + std::to_string(given);
    return false;
  }
  return method.call(self, args, error);
}

// Keeps the address, so `info` must live as long as the registry is used, as the static in
// StaticClass does. A second class of the same name replaces the first.
void RegisterClass(const ClassInfo& info) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  r.byName[info.name] = &info;
}

const ClassInfo* FindClass(std::string_view name) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// Copies the pointers, so the caller can walk the result without holding the lock.
std::vector<const ClassInfo*> AllClasses() {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  std::vector<const ClassInfo*> out;
  for (auto& [name, info] : r.byName) out.push_back(info);
  return out;
}

}  // namespace ds
