/*
 * Merges keys, pads, pointer and scripted input into one state per action, which TakeFed turns
 * into an InputFrame. Device setters store the new value and refresh the actions bound to it at
 * once. A change of action leaves a press or release bit pending until TakeFed, so a tap shorter
 * than a frame is still reported. While a capture runs, a fresh key or pad press goes to it and is
 * swallowed until let go. GetAxis and GetAxisRaw read frame_, not the state still being fed.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

// Keyboard axes ease towards their target like a real stick instead of jumping (units per second, at sensitivity 1).
constexpr float kKeyAxisRate = 3.0f;
// The stick's steering follows it this fast at sensitivity 1: full lock from the centre in an eighth of a second.
constexpr float kStickSteerRate = 8.0f;
// Stick and trigger travel past which an input counts as pressed (a bound button action, a menu move, a capture).
constexpr float kPressed = 0.5f;
// A held menu direction repeats after this, then this often.
constexpr float kUiRepeatDelay = 0.35f;
constexpr float kUiRepeatEvery = 0.12f;

// Moves by at most rate * dt and never overshoots: at rate 3 and dt 0.1, a held key gives 0.3,
// 0.6, 0.9, 1. A target of 0 is no reversal, so a released key eases back instead of snapping.
float Approach(float value, float target, float rate, float dt) {
  // Reversing direction snaps through zero, as players expect.
  if (target * value < 0) value = 0;
  const float step = rate * dt;
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

float ClampOr(float v, float low, float high, float fallback) {
  return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

// Travel past the deadzone, rescaled so the far end still reads 1.
float PastDeadzone(float travel, float deadzone) {
  // The negated test also turns NaN into 0. With a deadzone of 0.2, a travel of 0.6 gives 0.4 /
  // 0.8 = 0.5; the deadzone must stay below 1.
  if (!(travel > deadzone)) return 0.0f;
  return std::min((travel - deadzone) / (1.0f - deadzone), 1.0f);
}

// The two inputs an axis drives: its negative half, then its positive half (triggers have only the positive one).
struct AxisHalves {
  PadInput negative, positive;
};
// Indexed by PadAxis, so the rows must follow its order. The assert below checks only their
// number.
constexpr AxisHalves kAxisHalves[] = {
    {PadInput::LeftStickLeft, PadInput::LeftStickRight},
    {PadInput::LeftStickUp, PadInput::LeftStickDown},
    {PadInput::RightStickLeft, PadInput::RightStickRight},
    {PadInput::RightStickUp, PadInput::RightStickDown},
    {PadInput::None, PadInput::LeftTrigger},
    {PadInput::None, PadInput::RightTrigger},
};
static_assert(std::size(kAxisHalves) == static_cast<size_t>(PadAxis::Count));

}  // namespace

// A value that is not finite falls back to the default tuning; a finite one is moved to the
// nearest bound.
InputTuning InputTuning::Clamped() const {
  InputTuning t = *this;
  const InputTuning d;
  t.steerSensitivity = ClampOr(steerSensitivity, kMinSensitivity, kMaxSensitivity, d.steerSensitivity);
  t.steerLinearity = ClampOr(steerLinearity, kMinLinearity, kMaxLinearity, d.steerLinearity);
  t.deadzone = ClampOr(deadzone, kMinDeadzone, kMaxDeadzone, d.deadzone);
  return t;
}

// ---- Bindings and tuning --------------------------------------------------------------------------------------------

void Input::SetMap(const InputMap& map) {
  map_ = map;
  // A key held during rebinding presses or releases its actions now, not at its next change.
  RefreshAll();
}

void Input::SetTuning(const InputTuning& tuning) {
  const InputTuning t = tuning.Clamped();
  const bool newDeadzone = t.deadzone != tuning_.deadzone;
  const bool newHandbrake = t.handbrakeToggle != tuning_.handbrakeToggle;
  // Must be stored before the axes are replayed below, as SetPadAxis reads the deadzone from it.
  // The replay works because axes keeps the travel from before the deadzone.
  tuning_ = t;
  if (newDeadzone)
    for (int p = 0; p < kMaxPads; ++p)
      for (size_t a = 0; a < kPadAxes; ++a) SetPadAxis(p, static_cast<PadAxis>(a), pads_[p].axes[a]);
  const size_t handbrake = Index(Action::Handbrake);
  // A handbrake latched on with the key up has state true and source false, so the switch releases
  // it.
  if (newHandbrake && state_[handbrake] != source_[handbrake]) {
    // Switching between hold and toggle starts from what the hand does now.
    state_[handbrake] = source_[handbrake];
    (state_[handbrake] ? pendingPressed_ : pendingReleased_) |= ActionBit(Action::Handbrake);
  }
}

// ---- Devices --------------------------------------------------------------------------------------------------------

void Input::SetKey(Key key, bool down) {
  const size_t k = KeyIndex(key);
  // Index 0 is no key. Repeated down events for a held key also end here, so auto-repeat makes no
  // new presses.
  if (k == 0 || keyDown_[k] == down) return;
  keyDown_[k] = down;
  if (down) {
    lastDevice_ = InputDevice::Keyboard;
    if (capturing_) {
      // Set even when the key is reserved or the capture wants a pad input: the key then drives no
      // action until it has come up. Escape cancels a capture for either device.
      keySwallowed_[k] = true;
      if (key == Key::Escape) {
        captured_.cancelled = true;
        capturing_ = false;
      } else if (captureDevice_ == InputDevice::Keyboard && !IsReservedKey(key)) {
        captured_.done = true;
        captured_.key = key;
        capturing_ = false;
      }
      return;
    }
    keyPendingPressed_.Add(key);
  } else {
    keySwallowed_[k] = false;
  }
  RefreshActions(map_.ActionsOfKey(key));
}

void Input::SetPadButton(int pad, PadInput button, bool down) {
  // Analog inputs are refused here because SetPadAxis derives them, deadzone included.
  if (button == PadInput::None || button >= PadInput::Count || IsAnalogPadInput(button)) return;
  SetPadValue(pad, button, down ? 1.0f : 0.0f);
}

void Input::SetPadAxis(int pad, PadAxis axis, float value) {
  if (pad < 0 || pad >= kMaxPads || axis >= PadAxis::Count || !std::isfinite(value)) return;
  const size_t a = static_cast<size_t>(axis);
  value = std::clamp(value, kAxisHalves[a].negative == PadInput::None ? 0.0f : -1.0f, 1.0f);
  pads_[pad].axes[a] = value;
  // Both halves are written each time, so a stick thrown from left to right also zeroes its left
  // half. With a deadzone of 0.2, -0.6 gives left 0.5 and right 0.
  if (kAxisHalves[a].negative != PadInput::None)
    SetPadValue(pad, kAxisHalves[a].negative, PastDeadzone(-value, tuning_.deadzone));
  SetPadValue(pad, kAxisHalves[a].positive, PastDeadzone(value, tuning_.deadzone));
}

void Input::SetPadValue(int pad, PadInput input, float value) {
  if (pad < 0 || pad >= kMaxPads) return;
  float& slot = pads_[pad].values[static_cast<size_t>(input)];
  const bool wasPressed = slot >= kPressed;
  slot = value;
  // Only crossing the threshold changes the last device, so a slightly drifting stick doesn't take
  // over from the keyboard.
  if (value >= kPressed && !wasPressed) lastDevice_ = InputDevice::Controller;
  RefreshPadInput(input);
}

void Input::RemovePad(int pad) {
  if (pad < 0 || pad >= kMaxPads) return;
  // Zeroing the pad and refreshing each input releases what it held, unless another pad or a key
  // still holds the same action.
  pads_[pad] = Pad{};
  for (size_t i = 1; i < kPadInputs; ++i) RefreshPadInput(static_cast<PadInput>(i));
}

void Input::RefreshPadInput(PadInput input) {
  const size_t i = static_cast<size_t>(input);
  // The press edge is taken over all pads together: while one pad holds a button, the same button
  // on another is no fresh press. An input already held when a capture begins is likewise not
  // captured.
  const float before = padValue_[i];
  float strongest = 0.0f;
  for (const Pad& p : pads_) strongest = std::max(strongest, p.values[i]);
  padValue_[i] = strongest;
  if (strongest < kPressed) {
    padSwallowed_[i] = false;
  } else if (before < kPressed && capturing_) {
    padSwallowed_[i] = true;
    if (captureDevice_ == InputDevice::Controller) {
      captured_.done = true;
      captured_.pad = input;
      capturing_ = false;
    } else if (input == PadInput::B) {
      captured_.cancelled = true;
      capturing_ = false;
    }
    return;
  }
  RefreshActions(map_.ActionsOfPad(input));
}

void Input::SetPointerPosition(Vec2 position) {
  if (position != pointer_) pointerMovedPending_ = true;
  pointer_ = position;
}

void Input::SetAction(Action action, bool down) {
  if (action >= Action::Count) return;
  // Combined with the devices by "or": the action stays down until this is called with false or
  // Clear runs, whatever the keys do.
  forced_[Index(action)] = down;
  RefreshAction(action);
}

void Input::SetAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) return;
  value = Clamp1(value);
  // The two driving axes keep the last value given, while the mouse axes add up until TakeFed
  // empties them. Each call is limited to -1 to 1, but the mouse sum is not.
  if (name == "Horizontal") externalHorizontal_ = value;
  else if (name == "Vertical") externalVertical_ = value;
  else if (name == "Mouse X") pointerDelta_.x += value;
  else if (name == "Mouse Y") pointerDelta_.y += value;
}

void Input::Clear() {
  keyDown_.fill(false);
  keySwallowed_.fill(false);
  keyPendingPressed_ = {};
  pads_.fill(Pad{});
  padValue_.fill(0.0f);
  padSwallowed_.fill(false);
  forced_.fill(false);
  state_.fill(false);
  source_.fill(false);
  // What was held lets go as a release, so a held indicator or horn stops as if the key came up.
  pendingPressed_ = 0;
  // held_ is what the last TakeFed reported as down. An action pressed since then is dropped
  // without a press or a release, so no reader sees a release it had no press for.
  pendingReleased_ = held_;
  held_ = 0;
  uiHeld_.fill(false);
  externalHorizontal_ = externalVertical_ = 0;
  keySteer_ = padSteer_ = keyPedal_ = 0;
  pointerDelta_ = Vec2(0.0f);
  pointerMovedPending_ = false;
  clearedPending_ = true;
  // The pointer position outlives the reset, as the mouse is still where it was.
  const Vec2 pointer = frame_.pointer;
  frame_ = {};
  frame_.pointer = pointer;
  frame_.cleared = true;
}

void Input::SetSmoothedAxes(Vec2 smooth) {
  keySteer_ = Clamp1(smooth.x);
  keyPedal_ = Clamp1(smooth.y);
}

// ---- Actions --------------------------------------------------------------------------------------------------------

bool Input::KeyHeld(Action action) const {
  for (int s = 0; s < kKeySlots; ++s) {
    const size_t k = KeyIndex(map_.key(action, s));
    if (k != 0 && keyDown_[k] && !keySwallowed_[k]) return true;
  }
  // Escape pauses whatever keys are bound to the action, so no binding can take the way to the
  // menu away.
  if (action == Action::Pause) {
    const size_t esc = KeyIndex(Key::Escape);
    return keyDown_[esc] && !keySwallowed_[esc];
  }
  return false;
}

float Input::PadAmount(Action action) const {
  // While a menu has focus the pad reaches only Pause, so moving through the menu doesn't also
  // steer or brake.
  if (menuFocus_ && action != Action::Pause) return 0.0f;
  const size_t i = static_cast<size_t>(map_.pad(action));
  return i == 0 || padSwallowed_[i] ? 0.0f : padValue_[i];
}

void Input::RefreshAction(Action action) {
  const size_t a = Index(action);
  const bool source = forced_[a] || KeyHeld(action) || PadAmount(action) >= kPressed;
  bool state = source;
  // In toggle mode only a fresh press flips the state: press turns it on, release leaves it on,
  // the next press turns it off.
  if (action == Action::Handbrake && tuning_.handbrakeToggle) {
    state = state_[a];
    if (source && !source_[a]) state = !state;
  }
  // Stored before the early return, since a toggle's release changes source but not state;
  // otherwise the next press would not look fresh.
  source_[a] = source;
  if (state == state_[a]) return;
  state_[a] = state;
  (state ? pendingPressed_ : pendingReleased_) |= ActionBit(action);
}

void Input::RefreshActions(uint16_t actions) {
  // Bit n of the mask stands for action n, and the walk ends once no set bits remain.
  for (int a = 0; actions != 0; ++a, actions >>= 1)
    if (actions & 1u) RefreshAction(static_cast<Action>(a));
}

void Input::RefreshAll() {
  for (int a = 0; a < kActionCount; ++a) RefreshAction(static_cast<Action>(a));
}

void Input::SetMenuFocus(bool focus) {
  if (focus == menuFocus_) return;
  menuFocus_ = focus;
  // An action held from the pad changes at once with the focus, not when the button next moves.
  RefreshAll();
}

// ---- Capture --------------------------------------------------------------------------------------------------------

void Input::BeginCapture(InputDevice device) {
  capturing_ = true;
  captureDevice_ = device;
  captureLeft_ = kCaptureSeconds;
  // Drops any earlier result not yet taken.
  captured_ = {};
}

void Input::CancelCapture() {
  if (!capturing_) return;
  capturing_ = false;
  captured_ = {};
  captured_.cancelled = true;
}

CapturedInput Input::TakeCapture() {
  // Gives an empty result while the capture still runs. A finished one is handed out once, then
  // cleared.
  if (capturing_) return {};
  const CapturedInput result = captured_;
  captured_ = {};
  return result;
}

// ---- Frame ----------------------------------------------------------------------------------------------------------

InputFrame Input::TakeFed(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  // Running out of time counts as a cancel. The clock moves only here, by the frame's dt.
  if (capturing_ && (captureLeft_ -= dt) <= 0.0f) CancelCapture();

  InputFrame f;
  for (int a = 0; a < kActionCount; ++a)
    if (state_[a]) f.actionsDown |= ActionBit(static_cast<Action>(a));
  // An action tapped between two frames has both its pressed and released bits set, yet is missing
  // from actionsDown.
  f.actionsPressed = pendingPressed_;
  f.actionsReleased = pendingReleased_;
  held_ = f.actionsDown;
  pendingPressed_ = pendingReleased_ = 0;
  for (size_t k = 1; k < kKeys; ++k)
    if (keyDown_[k]) f.keysDown.Add(static_cast<Key>(k));
  f.keysPressed = keyPendingPressed_;
  keyPendingPressed_ = {};
  f.pointer = pointer_;
  f.pointerDelta = pointerDelta_;
  pointerDelta_ = Vec2(0.0f);
  f.pointerMoved = pointerMovedPending_ || f.pointerDelta != Vec2(0.0f);
  pointerMovedPending_ = false;
  f.cleared = clearedPending_;
  clearedPending_ = false;

  // Steering: the keys ease in, the stick follows its curve, both at the player's sensitivity.
  const auto digital = [this](Action a) { return forced_[Index(a)] || KeyHeld(a) ? 1.0f : 0.0f; };
  const float s = tuning_.steerSensitivity;
  const float keySteer = digital(Action::SteerRight) - digital(Action::SteerLeft);
  const float stick = PadAmount(Action::SteerRight) - PadAmount(Action::SteerLeft);
  // The curve is applied to the size and the sign put back, since pow of a negative base with a
  // fractional exponent is NaN. At linearity 2, a stick at -0.5 steers -0.25.
  const float padSteer = std::copysign(std::pow(std::fabs(stick), tuning_.steerLinearity), stick);
  keySteer_ = Approach(keySteer_, keySteer, kKeyAxisRate * s, dt);
  padSteer_ = Approach(padSteer_, padSteer, kStickSteerRate * s, dt);
  // Applied after easing, so the stored key and stick positions keep the player's own direction.
  // The external value is not flipped.
  const float flip = tuning_.invertSteerInReverse && reversing_ ? -1.0f : 1.0f;
  f.horizontal = Clamp1((keySteer_ + padSteer_) * flip + externalHorizontal_);
  // Uses the targets before easing, so a key reads full lock on its first frame.
  f.horizontalRaw = Clamp1((keySteer + padSteer) * flip + externalHorizontal_);

  // Pedals: the keys ease in, the triggers (or stick) are taken as they are.
  const float keyPedal = digital(Action::Accelerate) - digital(Action::BrakeReverse);
  const float padPedal = PadAmount(Action::Accelerate) - PadAmount(Action::BrakeReverse);
  keyPedal_ = Approach(keyPedal_, keyPedal, kKeyAxisRate, dt);
  f.vertical = Clamp1(keyPedal_ + padPedal + externalVertical_);
  f.verticalRaw = Clamp1(keyPedal + padPedal + externalVertical_);

  // Menus: fixed inputs, a held direction repeating.
  const auto pad = [this](PadInput i) { return padValue_[static_cast<size_t>(i)] >= kPressed; };
  const auto key = [this](Key k) { return keyDown_[KeyIndex(k)] && !keySwallowed_[KeyIndex(k)]; };
  // The order must match UiAction, because the index is cast to it below.
  const std::array<bool, kUiActions> now = {
      pad(PadInput::DpadUp) || pad(PadInput::LeftStickUp) || key(Key::Up),
      pad(PadInput::DpadDown) || pad(PadInput::LeftStickDown) || key(Key::Down),
      pad(PadInput::DpadLeft) || pad(PadInput::LeftStickLeft) || key(Key::Left),
      pad(PadInput::DpadRight) || pad(PadInput::LeftStickRight) || key(Key::Right),
      pad(PadInput::A) && !padSwallowed_[static_cast<size_t>(PadInput::A)],
      (pad(PadInput::B) && !padSwallowed_[static_cast<size_t>(PadInput::B)]) || key(Key::Backspace),
      pad(PadInput::LeftShoulder),
      pad(PadInput::RightShoulder),
  };
  for (size_t i = 0; i < kUiActions; ++i) {
    // Relies on the four directions coming first in UiAction; the others fire once per press.
    const bool repeats = i <= static_cast<size_t>(UiAction::Right);
    bool fired = now[i] && !uiHeld_[i];
    if (fired) {
      uiRepeatIn_[i] = kUiRepeatDelay;
    } else if (now[i] && repeats && (uiRepeatIn_[i] -= dt) <= 0.0f) {
      fired = true;
      // Adding instead of assigning keeps the overshoot, so the average pace holds at any frame
      // rate. With dt 0.1, the 0.35 delay reaches -0.05 on the fourth held frame, and the next
      // wait is 0.07.
      uiRepeatIn_[i] += kUiRepeatEvery;
    }
    // Updated during a capture too, so a button still down when it ends is not taken as a new
    // press.
    uiHeld_[i] = now[i];
    if (fired && !capturing_) f.uiFired |= UiActionBit(static_cast<UiAction>(i));  // a capture's presses move no menu
  }
  return f;
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return frame_.horizontal;
  if (name == "Vertical") return frame_.vertical;
  // Mouse axes have no eased form and are read raw; an unknown name gives 0.
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (name == "Mouse X") return frame_.pointerDelta.x;
  if (name == "Mouse Y") return frame_.pointerDelta.y;
  if (name == "Horizontal") return frame_.horizontalRaw;
  if (name == "Vertical") return frame_.verticalRaw;
  return 0.0f;
}

}  // namespace ds
