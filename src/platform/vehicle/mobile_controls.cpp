// MobileControls: the on-screen driving controls read from their widgets every frame.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {
namespace {

constexpr float kTiltRate = 120.0f;         // degrees per second a player tilts the device by (keys, on the desktop)
constexpr float kReferenceWidth = 1920.0f;  // the canvas width the pointer's x is read against
constexpr float kKnobTravel = 0.55f;        // of the base's half size the knob may move off centre

// A positive turn about +z is anticlockwise seen from +z, hence the minus sign.
Quat TurnOnScreen(float clockwiseDegrees) { return glm::angleAxis(glm::radians(-clockwiseDegrees), Vec3(0, 0, 1)); }

float MoveTowards(float value, float target, float step) { return value + std::clamp(target - value, -step, step); }

}  // namespace

DS_DEFINE_COMPONENT(MobileControls)
void MobileControls::Describe(ClassBuilder<MobileControls>& c) {
  c.Field("touchButtons", &MobileControls::touchButtons)
      .Field("tilt", &MobileControls::tilt)
      .Field("steeringWheel", &MobileControls::steeringWheel)
      .Field("joystick", &MobileControls::joystick)
      .Field("scheme", &MobileControls::scheme);
}

void MobileControls::SetMobileControlScheme(World& world, int newScheme) {
  if (newScheme < 0 || newScheme > 3) return;
  // Disabled components are switched too, unlike in Output(), which reads only an active one.
  for (Component* c : world.ComponentsOfType(StaticClass())) static_cast<MobileControls*>(c)->Apply(newScheme);
}

int MobileControls::activeScheme(World& world) {
  // Reports the first component whose object is not destroyed, even if it is disabled; -1 means
  // there is none.
  for (Component* c : world.ComponentsOfType(StaticClass()))
    if (!c->gameObject().destroyed()) return static_cast<MobileControls*>(c)->scheme;
  return -1;
}

DriveInput MobileControls::Output(World& world) {
  // The first active component supplies the input. Without one the result is a default DriveInput,
  // with pedals and steer at zero.
  for (Component* c : world.ComponentsOfType(StaticClass()))
    if (c->isActiveAndEnabled()) return static_cast<MobileControls*>(c)->output_;
  return {};
}

void MobileControls::Awake() {
  // The dragged widgets follow the pointer through PointerTargets.
  for (auto [group, widget] : {std::pair{steeringWheel, "Wheel"}, std::pair{joystick, "Base"}}) {
    GameObject* g = group.get();
    GameObject* w = g ? g->FindChild(widget) : nullptr;
    // A PointerTarget already on the widget is kept, so its settings survive and there is no
    // second one.
    if (w && !w->GetComponent<PointerTarget>()) w->AddComponent<PointerTarget>();
  }
  const int wanted = scheme;
  scheme = -1;
  // A value outside 0..3 falls back to 2, the steering wheel. Apply() runs for a valid value as
  // well, because it is what leaves only the chosen group active.
  Apply(wanted >= 0 && wanted <= 3 ? wanted : 2);
}

void MobileControls::Apply(int newScheme) {
  if (newScheme < 0 || newScheme > 3) return;
  scheme = newScheme;
  schemes_.SetScheme(newScheme);
  // Ends a drag in progress. With wheelWasHeld_ cleared too, a pointer still holding the wheel
  // counts as a new grab in UpdateWheel(). The wheel's angle is not reset here; it springs back in
  // later updates.
  schemes_.ReleaseWheel();
  wheelWasHeld_ = false;
  tiltDegrees_ = 0.0f;
  pointerTilts_ = false;
  // Starting from the current position means the pointer has to move after the switch before it
  // takes over the tilt.
  lastPointer_ = world().input().pointerPosition();
  for (int i = 0; i < 4; ++i)
    if (GameObject* g = Group(i)) g->SetActive(i == newScheme);
}

GameObject* MobileControls::Group(int index) const {
  // The order must match the values of ControlScheme, since the scheme number is the index.
  const ObjectRef groups[4] = {touchButtons, tilt, steeringWheel, joystick};
  return index >= 0 && index < 4 ? groups[index].get() : nullptr;
}

GameObject* MobileControls::Widget(std::string_view name) const {
  // The search covers only the active scheme's group, so the same widget name can be used in
  // several groups.
  GameObject* g = Group(scheme);
  return g ? g->FindChild(name) : nullptr;
}

bool MobileControls::Held(std::string_view name) const {
  const GameObject* w = Widget(name);
  const Button* b = w ? w->GetComponent<Button>() : nullptr;
  // A missing widget or one without a Button reads as not held, so a scheme can leave out a pedal.
  return b && b->pressed && b->interactable && b->isActiveAndEnabled();
}

void MobileControls::Update() {
  if (scheme != static_cast<int>(schemes_.Scheme())) {
    // Set from outside (the console): a valid scheme is applied, anything else is put back.
    const int wanted = scheme;
    // The old value goes back first because Apply() returns early on an invalid one: if 7 is
    // written over 1, scheme ends up as 1 again.
    scheme = static_cast<int>(schemes_.Scheme());
    Apply(wanted);
  }
  const float dt = world().time().deltaTime;
  schemes_.SetPedals(Held("Gas"), Held("Brake"));
  schemes_.SetHandbrake(Held("Handbrake"));
  // Only the active scheme's widgets are read. This has to come before schemes_.Update(), so that
  // the ramp and the spring work with this frame's state, and output_ is taken last.
  switch (schemes_.Scheme()) {
    case ControlScheme::TouchButtons: schemes_.SetSteerButtons(Held("SteerLeft"), Held("SteerRight")); break;
    case ControlScheme::Tilt: UpdateTilt(dt); break;
    case ControlScheme::SteeringWheel: UpdateWheel(); break;
    case ControlScheme::Joystick: UpdateJoystick(); break;
  }
  schemes_.Update(dt);
  if (schemes_.Scheme() == ControlScheme::SteeringWheel) {
    // The wheel on screen turns with the keys and sticks too, so it always shows where the car is steered.
    const float keys = world().input().GetAxis("Horizontal") * ControlSchemes::kMaxWheelDegrees;
    // The axis is added for drawing only and does not reach output_. A wheel at 90 degrees with
    // the axis at 0.5 is shown at 90 + 135 = 225.
    const float shown = std::clamp(schemes_.WheelAngleDegrees() + keys, -ControlSchemes::kMaxWheelDegrees,
                                   ControlSchemes::kMaxWheelDegrees);
    if (GameObject* w = Widget("Wheel")) w->transform().localRotation = TurnOnScreen(shown);
  }
  output_ = schemes_.Output();
}

// The desktop stands in for the device's tilt: the steering keys tilt it, or the pointer's x once it has moved.
void MobileControls::UpdateTilt(float dt) {
  const Input& in = world().input();
  const Vec2 pointer = in.pointerPosition();
  if (pointer != lastPointer_) pointerTilts_ = true;
  lastPointer_ = pointer;
  // Both keys together cancel to 0, which hands the tilt back to the pointer or to level.
  const int keys = (in.GetAction(Action::SteerRight) ? 1 : 0) - (in.GetAction(Action::SteerLeft) ? 1 : 0);
  float target = 0.0f;
  // Held keys win over the pointer.
  if (keys != 0) target = static_cast<float>(keys) * ControlSchemes::kMaxTiltDegrees;
  else if (pointerTilts_) target = TiltAngleFromPointer(pointer.x, kReferenceWidth);
  // The limited rate makes a jump of the pointer or a key press a gradual roll: from level to 30
  // degrees takes 0.25 seconds.
  tiltDegrees_ = MoveTowards(tiltDegrees_, target, kTiltRate * dt);
  schemes_.SetTiltAngle(tiltDegrees_);
  if (GameObject* indicator = Widget("TiltIndicator"))
    indicator->transform().localRotation = TurnOnScreen(tiltDegrees_);
}

void MobileControls::UpdateWheel() {
  const GameObject* w = Widget("Wheel");
  const PointerTarget* t = w ? w->GetComponent<PointerTarget>() : nullptr;
  const bool held = t && t->held && t->isActiveAndEnabled();
  // The first held frame only grabs, which sets the starting direction, so pressing the wheel
  // somewhere does not turn it. Later frames drag from there.
  if (held && !wheelWasHeld_) schemes_.GrabWheel(t->offset);
  else if (held) schemes_.DragWheel(t->offset);
  else if (wheelWasHeld_) schemes_.ReleaseWheel();
  // Kept for the next frame, which compares against it to tell a grab from a drag and to notice
  // the release.
  wheelWasHeld_ = held;
}

void MobileControls::UpdateJoystick() {
  GameObject* base = Widget("Base");
  const PointerTarget* t = base ? base->GetComponent<PointerTarget>() : nullptr;
  Vec2 stick(0.0f);  // y down, like the screen
  // The extent is tested before the division below. When the base is not held the stick stays at
  // zero, which also returns the knob to the centre.
  if (t && t->held && t->isActiveAndEnabled() && t->extent.x > 0.0f && t->extent.y > 0.0f) {
    stick = t->offset / t->extent;
    // Keeps the direction but limits the reach to a circle: (1, 1) becomes about (0.71, 0.71).
    if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
  }
  // SetStick() takes y up, so y is flipped here, while the knob below uses the unflipped value.
  schemes_.SetStick({stick.x, -stick.y});
  GameObject* knob = base ? base->FindChild("Knob") : nullptr;
  const UIRect* area = base ? base->GetComponent<UIRect>() : nullptr;
  // On a base 200 wide, a stick x of 1 puts the knob 200 * 0.5 * 0.55 = 55 from the centre.
  if (UIRect* k = knob ? knob->GetComponent<UIRect>() : nullptr; k && area)
    k->position = stick * area->size * 0.5f * kKnobTravel;
}

}  // namespace ds
