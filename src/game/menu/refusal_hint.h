#pragma once
// A refused purchase, made visible: the object it sits on (the price, the buy button) shakes for a moment and the
// `message` object ("Not enough coins") shows for a few seconds. It changes nothing stored.
#include "platform/core/component.h"

namespace ds {

class RefusalHint : public Component {
  DS_COMPONENT(RefusalHint)
 public:
  ObjectRef message;
  float seconds = 2.0f;  // how long the message stays

  void Show();
  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  Vec2 home_{0.0f};  // the rectangle's own position, put back after the shake
  float shakeLeft_ = 0.0f;
  float messageLeft_ = 0.0f;
};

// Shows the refusal hint on `object` or the nearest of its parents that has one.
void ShowRefusal(GameObject* object);

}  // namespace ds
