#pragma once
// Console expressions: "Class.member.member[2]" on the live instance of a component class (or a class-wide field),
// "/Path/To/Object" for an object, and "/Path/To/Object:Class.member" for a component on a given object.
// Objects in a chain take a component class name (".Text.text"), "active", or "[i]" for child i.
#include <string>
#include <string_view>

#include "platform/core/reflection.h"

namespace ds {

class World;
class GameObject;

struct Place {
  enum class Kind { Field, Object, ObjectActive };
  Kind kind = Kind::Field;
  const TypeInfo* type = nullptr;  // Field
  void* address = nullptr;         // Field
  GameObject* object = nullptr;    // Object, ObjectActive
};

bool ResolvePlace(World& world, std::string_view expr, Place& place, std::string& error);

}  // namespace ds
