/*
 * Walks a character by keyboard and turns it with the mouse. Start locks the pointer and finds the
 * mover on the same object and the child named "Camera"; either may be absent, and Update then
 * skips that part. The look is applied before the movement, so a step follows this frame's
 * heading. Yaw turns the whole object, while pitch tilts just the camera child and so never tips
 * the walking direction.
 */
#include "game/course/character_control.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

namespace {
constexpr float kPitchLimit = 70.0f;  // degrees up or down
constexpr float kRunFactor = 1.6f;    // while left Shift is held
}  // namespace

DS_DEFINE_COMPONENT(CharacterControl)
void CharacterControl::Describe(ClassBuilder<CharacterControl>& c) {
  c.Field("speed", &CharacterControl::speed)
      .Field("sensitivity", &CharacterControl::sensitivity)
      .Field("xRotation", &CharacterControl::xRotation)
      .Field("cam", &CharacterControl::cam)
      .Field("charController", &CharacterControl::charController)
      .Handler("CameraMovement", &CharacterControl::CameraMovement);
}

void CharacterControl::Start() {
  world().input().SetPointerLocked(true);
  charController = Ref<CharacterMover>(gameObject().GetComponent<CharacterMover>());
  GameObject* camera = gameObject().FindChild("Camera");
  cam = camera ? camera->ref() : ObjectRef();
}

void CharacterControl::Update() {
  CameraMovement();
  const Input& input = world().input();
  const float h = input.GetAxis("Horizontal");
  const float v = input.GetAxis("Vertical");
  Vec3 direction = transform().right() * h + transform().forward() * v;
  // Both axes held fully give a length of about 1.41; cutting it to 1 keeps diagonal walking no
  // faster than straight, while partial input stays partial.
  if (glm::length(direction) > 1.0f) direction = glm::normalize(direction);
  // At the default speed of 10 the run gives 16 m/s.
  const float s = input.GetKey(Key::LeftShift) ? speed * kRunFactor : speed;
  if (CharacterMover* mover = charController.get()) mover->Move(direction * s);
}

void CharacterControl::CameraMovement() {
  const Input& input = world().input();
  const float dt = world().time().deltaTime;
  const float mx = input.GetAxisRaw("Mouse X");
  const float my = input.GetAxisRaw("Mouse Y");
  xRotation -= my * sensitivity * dt;
  if (GameObject* camera = cam.get())
    camera->transform().localRotation = QuatFromEulerDegrees({std::clamp(xRotation, -kPitchLimit, kPitchLimit), 0, 0});
  transform().RotateLocal(Vec3(0, 1, 0), mx * sensitivity * dt);
}

}  // namespace ds
