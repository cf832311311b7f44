/*
 * Runs two independent countdowns, one for the shake and one for the message, both started by Show
 * and worked off in Update. They use unscaled time, so the hint still plays out while game time is
 * stopped.
 */
#include "game/menu/refusal_hint.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr float kShakeSeconds = 0.45f;
constexpr float kShakePixels = 16.0f;

}  // namespace

DS_DEFINE_COMPONENT(RefusalHint)
void RefusalHint::Describe(ClassBuilder<RefusalHint>& c) {
  c.Field("message", &RefusalHint::message).Field("seconds", &RefusalHint::seconds).Method("Show", &RefusalHint::Show);
}

// The rest position is taken once, before any shake; each shake offset is added to it, so offsets
// cannot pile up.
void RefusalHint::Awake() {
  if (const UIRect* rect = gameObject().GetComponent<UIRect>()) home_ = rect->position;
  message.SetActive(false);
}

void RefusalHint::Show() {
  shakeLeft_ = kShakeSeconds;
  messageLeft_ = seconds;
  message.SetActive(true);
}

// Update stops while disabled, so a hint cut short is reset here.
void RefusalHint::OnDisable() {
  shakeLeft_ = messageLeft_ = 0.0f;
  if (UIRect* rect = gameObject().GetComponent<UIRect>()) rect->position = home_;
  message.SetActive(false);
}

void RefusalHint::Update() {
  const float dt = world().time().unscaledDeltaTime;
  if (shakeLeft_ > 0.0f) {
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    // Falls from 1 to 0: with 0.225 s left it is 0.5, limiting the swing to 8 pixels.
    const float fade = shakeLeft_ / kShakeSeconds;
    if (UIRect* rect = gameObject().GetComponent<UIRect>())
      rect->position = home_ + Vec2(kShakePixels * fade * std::sin(shakeLeft_ * 60.0f), 0.0f);
  }
  if (messageLeft_ > 0.0f) {
    messageLeft_ -= dt;
    if (messageLeft_ <= 0.0f) message.SetActive(false);
  }
}

void ShowRefusal(GameObject* object) {
  for (; object; object = object->parent()) {
    if (RefusalHint* hint = object->GetComponent<RefusalHint>()) {
      hint->Show();
      return;
    }
  }
}

}  // namespace ds
