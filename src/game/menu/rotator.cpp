/*
 * Turns the object a little each frame around the axes that are switched on.
 */
#include "game/menu/rotator.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ds {

DS_DEFINE_COMPONENT(Rotator)
void Rotator::Describe(ClassBuilder<Rotator>& c) {
  c.Field("speed", &Rotator::speed).Field("x", &Rotator::x).Field("y", &Rotator::y).Field("z", &Rotator::z);
}

void Rotator::Update() {
  // Scaled by frame time: speed 90 over a 0.02 s frame gives 1.8 degrees.
  const float degrees = speed * world().time().deltaTime;
  if (x) transform().RotateLocal(Vec3(1, 0, 0), degrees);
  if (y) transform().RotateLocal(Vec3(0, 1, 0), degrees);
  if (z) transform().RotateLocal(Vec3(0, 0, 1), degrees);
}

}  // namespace ds
