/*
 * Fades the on-screen controls while the player drives with keys or a controller, and brings them
 * back on touch. Start() gathers the widgets of the groups once, and Update() then turns touches
 * and driving time into a target visibility and moves towards it. Alphas are rewritten only when
 * the visibility has changed.
 */
#include "platform/vehicle/touch_controls_fade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr float kDrivingInput = 0.1f;  // axis travel that counts as driving with keys or sticks

bool DrivingWithKeysOrController(const Input& in) {
  return std::abs(in.GetAxisRaw("Horizontal")) > kDrivingInput || std::abs(in.GetAxisRaw("Vertical")) > kDrivingInput ||
         in.GetAction(Action::Handbrake);
}

}  // namespace

DS_DEFINE_COMPONENT(TouchControlsFade)
void TouchControlsFade::Describe(ClassBuilder<TouchControlsFade>& c) {
  c.Field("groups", &TouchControlsFade::groups)
      .Field("delaySeconds", &TouchControlsFade::delaySeconds)
      .Field("fadeSeconds", &TouchControlsFade::fadeSeconds);
}

void TouchControlsFade::Start() {
  for (const ObjectRef& group : groups)
    if (GameObject* g = group.get()) Collect(*g);
}

// Every scheme's controls, shown or not, so a scheme switched on later fades with the rest.
void TouchControlsFade::Collect(GameObject& object) {
  // The alpha found now is the full value for later fades, so a half-transparent image returns to
  // half and not to opaque.
  if (Image* image = object.GetComponent<Image>()) images_.push_back({Ref<Image>(image), image->color.a});
  if (Text* text = object.GetComponent<Text>()) texts_.push_back({Ref<Text>(text), text->color.a});
  if (Button* button = object.GetComponent<Button>()) buttons_.push_back(Ref<Button>(button));
  // Targets added after Start() are not found; MobileControls adds its own in Awake().
  if (PointerTarget* target = object.GetComponent<PointerTarget>()) targets_.push_back(Ref<PointerTarget>(target));
  for (int i = 0; i < object.childCount(); ++i) Collect(*object.GetChild(i));
}

bool TouchControlsFade::Touched() const {
  for (const Ref<Button>& b : buttons_)
    if (const Button* button = b.get(); button && button->pressed) return true;
  for (const Ref<PointerTarget>& t : targets_)
    if (const PointerTarget* target = t.get(); target && target->held) return true;
  return false;
}

void TouchControlsFade::Update() {
  const float dt = std::max(0.0f, world().time().deltaTime);
  // A pause in driving neither adds time nor clears it, so 1 second, a rest and another 0.5
  // seconds reach a delay of 1.5. Only a touch starts the count again.
  if (Touched()) drivenSeconds_ = 0.0f;
  else if (DrivingWithKeysOrController(world().input())) drivenSeconds_ += dt;
  const float target = drivenSeconds_ >= delaySeconds ? 0.0f : 1.0f;
  // A fade time of zero or less gives a full step, which finishes in one frame and avoids dividing
  // by zero.
  const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  // Coming back runs at twice the speed: with a fade of 0.4 seconds the controls return in 0.2.
  // The max and min stop the step at the target.
  shown_ = target < shown_ ? std::max(target, shown_ - step) : std::min(target, shown_ + 2.0f * step);
  if (shown_ != applied_) ApplyVisibility();
}

void TouchControlsFade::ApplyVisibility() {
  applied_ = shown_;
  // Scaling the stored alpha, not the current one, keeps repeated fades from adding up.
  for (Tinted<Image>& i : images_)
    if (Image* image = i.widget.get()) image->color.a = i.alpha * shown_;
  for (Tinted<Text>& t : texts_)
    if (Text* text = t.widget.get()) text->color.a = t.alpha * shown_;
}

}  // namespace ds
