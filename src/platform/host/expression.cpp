/*
 * Resolves a text expression to a Place, which is an object, an object's active flag or a typed
 * field in memory. ResolvePlace picks the start, either an object path that begins with "/" or a
 * class name, and Tokenize cuts the remainder into steps. Chain then moves a Cursor along with one
 * Advance per step, and Finish turns the final position into the Place. Field addresses point
 * straight into live data, so a Place should be used at once and not stored.
 */
#include "platform/host/expression.h"

#include <charconv>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds {
namespace {

// Holds either a name or an index; isIndex says which of the two counts.
struct Step {
  bool isIndex = false;
  std::string name;
  int index = 0;
};

// Splits at dots and brackets: "Car.wheels[2].speed" gives Car, wheels, index 2 and speed. Dots
// only separate, so repeated or trailing ones add no step.
bool Tokenize(std::string_view expr, std::vector<Step>& steps, std::string& error) {
  size_t i = 0;
  while (i < expr.size()) {
    if (expr[i] == '.') {
      ++i;
      continue;
    }
    if (expr[i] == '[') {
      const size_t close = expr.find(']', i);
      if (close == std::string_view::npos) {
        error = "missing ] in " + std::string(expr);
        return false;
      }
      Step s;
      s.isIndex = true;
      const std::string_view num = expr.substr(i + 1, close - i - 1);
      auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), s.index);
      // The number has to fill the brackets, so "[]", "[2x]" and "[ 2]" are errors. "[-1]" does
      // parse, and the list case in Advance refuses it.
      if (ec != std::errc() || p != num.data() + num.size()) {
        error = "bad index [" + std::string(num) + "]";
        return false;
      }
      steps.push_back(s);
      i = close + 1;
      continue;
    }
    size_t j = i;
    while (j < expr.size() && expr[j] != '.' && expr[j] != '[') ++j;
    steps.push_back({false, std::string(expr.substr(i, j - i)), 0});
    i = j;
  }
  // Also reached by an expression of dots alone. On success there is at least one step, which lets
  // ResolvePlace read steps[0].
  if (steps.empty()) {
    error = "empty expression";
    return false;
  }
  return true;
}

// Current position in a chain: either a typed value or a component.
struct Cursor {
  // One position is set at a time: a component, an object, or a type together with its address.
  // Advance tests them in that order and reads `type` only when the other two are null.
  const TypeInfo* type = nullptr;
  void* address = nullptr;
  Component* component = nullptr;
  GameObject* object = nullptr;
};

// A field of `self`; a class-wide one is the world's (`world` is null inside records, which have none).
bool Member(const ClassInfo& cls, void* self, World* world, const std::string& name, Cursor& cur, std::string& error) {
  const FieldInfo* f = cls.FindField(name);
  if (!f || (f->isStatic && !world)) {
    error = cls.name + " has no field " + name;
    return false;
  }
  // Class-wide fields are addressed from the world, the others from `self`. The cursor changes
  // only on success.
  cur = {f->type, f->address(f->isStatic ? static_cast<void*>(world) : self), nullptr, nullptr};
  return true;
}

bool Advance(const Step& step, Cursor& cur, std::string& error) {
  if (cur.component) {
    if (step.isIndex) {
      error = "a component cannot be indexed";
      return false;
    }
    const ClassInfo& cls = cur.component->classInfo();
    return Member(cls, cls.self(cur.component), &cur.component->world(), step.name, cur, error);
  }
  if (cur.object) {
    GameObject* o = cur.object;
    if (step.isIndex) {
      // On an object an index selects a child and a name selects a component.
      GameObject* child = o->GetChild(step.index);
      if (!child) {
        error = o->path() + " has no child " + std::to_string(step.index);
        return false;
      }
      cur = {nullptr, nullptr, nullptr, child};
      return true;
    }
    const ClassInfo* cls = FindClass(step.name);
    Component* c = cls ? o->GetComponent(*cls) : nullptr;
    // An unknown class and a class this object does not carry give the same error.
    if (!c) {
      error = o->path() + " has no component " + step.name;
      return false;
    }
    cur = {nullptr, nullptr, c, nullptr};
    return true;
  }
  const TypeInfo& t = *cur.type;
  switch (t.kind) {
    case TypeKind::List: {
      if (!step.isIndex) {
        error = "a list takes an [index], not ." + step.name;
        return false;
      }
      const size_t n = t.size(cur.address);
      // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
      if (step.index < 0 || static_cast<size_t>(step.index) >= n) {
        error = "index " + std::to_string(step.index) + " is out of range (size " + std::to_string(n) + ")";
        return false;
      }
      cur = {t.element, t.at(cur.address, step.index), nullptr, nullptr};
      return true;
    }
    case TypeKind::Record:
      // An index on a record leaves the switch for the shared error at the end.
      if (step.isIndex) break;
      return Member(t.cls(), cur.address, nullptr, step.name, cur, error);
    case TypeKind::Component: {
      Component* c = ComponentTable().Get(*static_cast<SlotId*>(cur.address));
      if (!c) {
        error = "the reference before ." + step.name + " is null";
        return false;
      }
      cur = {nullptr, nullptr, c, nullptr};
      // Following the reference uses up no step, so the same step is applied again to its target.
      // This goes one level deep, because the component and object branches do not recurse.
      return Advance(step, cur, error);
    }
    case TypeKind::Object: {
      GameObject* o = static_cast<ObjectRef*>(cur.address)->get();
      if (!o) {
        error = "the object reference is null";
        return false;
      }
      cur = {nullptr, nullptr, nullptr, o};
      return Advance(step, cur, error);
    }
    default: break;
  }
  error = t.name + " has no member " + (step.isIndex ? "[" + std::to_string(step.index) + "]" : step.name);
  return false;
}

bool Finish(const Cursor& cur, bool activeLast, Place& place) {
  if (cur.component) {
    // There is no Place for a component, so a chain that ends on one yields the object that owns
    // it.
    place = {Place::Kind::Object, nullptr, nullptr, &cur.component->gameObject()};
  } else if (cur.object) {
    place = {activeLast ? Place::Kind::ObjectActive : Place::Kind::Object, nullptr, nullptr, cur.object};
  } else {
    place = {Place::Kind::Field, cur.type, cur.address, nullptr};
  }
  return true;
}

// `from` is the number of steps the caller has already used up.
bool Chain(Cursor cur, const std::vector<Step>& steps, size_t from, Place& place, std::string& error) {
  for (size_t i = from; i < steps.size(); ++i) {
    // "active" on an object is the object's own flag.
    const bool last = i + 1 == steps.size();
    if (last && !steps[i].isIndex && steps[i].name == "active") {
      GameObject* o = cur.object;
      // A field that refers to an object works like the object itself. If it is null, the step
      // goes on to Advance, which reports the null reference.
      if (!o && cur.type && cur.type->kind == TypeKind::Object) o = static_cast<ObjectRef*>(cur.address)->get();
      if (o) return Finish({nullptr, nullptr, nullptr, o}, true, place);
    }
    if (!Advance(steps[i], cur, error)) return false;
  }
  return Finish(cur, false, place);
}

}  // namespace

bool ResolvePlace(World& world, std::string_view expr, Place& place, std::string& error) {
  if (!expr.empty() && expr[0] == '/') {
    const size_t colon = expr.find(':');
    // Without a colon the whole expression is the path. "/Car:[0].active" finds /Car, moves to its
    // child 0 and ends on that child's active flag.
    const std::string path(expr.substr(0, colon));
    GameObject* o = world.FindObject(path);
    if (!o) {
      error = "no object at " + path;
      return false;
    }
    if (colon == std::string_view::npos) return Finish({nullptr, nullptr, nullptr, o}, false, place);
    std::vector<Step> steps;
    if (!Tokenize(expr.substr(colon + 1), steps, error)) return false;
    return Chain({nullptr, nullptr, nullptr, o}, steps, 0, place, error);
  }
  std::vector<Step> steps;
  if (!Tokenize(expr, steps, error)) return false;
  const ClassInfo* cls = steps[0].isIndex ? nullptr : FindClass(steps[0].name);
  if (!cls) {
    error = "no class named " + steps[0].name;
    return false;
  }
  Cursor cur;
  if (steps.size() > 1 && !steps[1].isIndex) {
    const FieldInfo* f = cls->FindField(steps[1].name);
    // A class-wide field needs no live instance, so it is handled before the search for one. The
    // class and the field are both used up, hence the start at step 2.
    if (f && f->isStatic) return Chain({f->type, f->address(&world), nullptr, nullptr}, steps, 2, place, error);
  }
  Component* instance = world.FindInstance(*cls);
  if (!instance) {
    error = "no live " + cls->name;
    return false;
  }
  cur.component = instance;
  // Only the class name is used up here. A class name on its own skips the loop in Chain and
  // resolves to the instance's object.
  return Chain(cur, steps, 1, place, error);
}

}  // namespace ds
