#pragma once
// A first-person walker: keyboard movement with a run key, mouse look with a locked pointer.
#include "platform/core/component.h"

namespace ds {

class CharacterMover;

class CharacterControl : public Component {
  DS_COMPONENT(CharacterControl)
 public:
  float speed = 10.0f;         // metres per second
  float sensitivity = 100.0f;  // degrees per second per unit of pointer movement
  float xRotation = 0.0f;      // accumulated pitch, degrees; not clamped, so overshoot must be worked back
  ObjectRef cam;               // the child named "Camera"
  Ref<CharacterMover> charController;

  void Start() override;
  void Update() override;

 private:
  void CameraMovement();
};

}  // namespace ds
