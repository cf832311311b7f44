#pragma once
// Small steps the menu repeats on its fixed objects: marks (children shown or hidden), button scales, and lookups in
// scene-filled lists that may be shorter than a stored index expects.
#include <vector>

#include "platform/core/game_object.h"

namespace ds {

// Shows or hides child `index` of `object`; nothing when either is missing.
inline void ShowChild(ObjectRef object, int index, bool shown) {
  if (GameObject* o = object.get())
    if (GameObject* child = o->GetChild(index)) child->SetActive(shown);
}

inline void SetScale(ObjectRef object, Vec3 scale) {
  if (GameObject* o = object.get()) o->transform().localScale = scale;
}

// Entry `index` of `list`, or nullptr when there is none.
template <class T>
T* At(std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

}  // namespace ds
