/*
 * Exposes a start point's position and rotation to reflection by name.
 */
#include "game/course/placement.h"

namespace ds {

DS_DEFINE_RECORD(Placement)
void Placement::Describe(ClassBuilder<Placement>& c) {
  c.Field("position", &Placement::position).Field("rotation", &Placement::rotation);
}

}  // namespace ds
