/*
 * Defines the two handle tables as function-local statics, so each is built on first use, whatever
 * order other globals start in.
 */
#include "platform/core/handle.h"

#include "platform/core/game_object.h"

namespace ds {

SlotTable<GameObject>& ObjectTable() {
  static SlotTable<GameObject> table;
  return table;
}

SlotTable<Component>& ComponentTable() {
  static SlotTable<Component> table;
  return table;
}

void ObjectRef::SetActive(bool active) const {
  if (GameObject* o = get()) o->SetActive(active);
}

}  // namespace ds
