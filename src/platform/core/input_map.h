#pragma once
// The player's actions and what is bound to them: two keyboard keys and one game-controller input per action, each
// device a table of its own. The defaults, the text form the store keeps, rebinding with its conflicts, and the
// reverse look-ups the input makes on every key and controller event.
//
// Keys are named by their place on a US keyboard (bindings follow the key's position, so other layouts drive the
// same). Two keys are never bound: Escape always pauses, goes back and cancels a capture; F11 switches fullscreen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ds {

enum class Key : uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Backslash,
  Semicolon,
  Apostrophe,
  Grave,
  Comma,
  Period,
  Slash,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPlus,
  KeypadMinus,
  KeypadMultiply,
  KeypadDivide,
  KeypadPeriod,
  KeypadEnter,
  Count
};

// A game controller's inputs, each read 0..1: buttons, triggers and the stick directions (each half of a stick axis
// is an input of its own, so "left stick left" can steer left and "right stick up" can accelerate).
enum class PadInput : uint8_t {
  None,
  A,
  B,
  X,
  Y,
  LeftShoulder,
  RightShoulder,
  Back,
  Start,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  LeftTrigger,
  RightTrigger,
  LeftStickLeft,
  LeftStickRight,
  LeftStickUp,
  LeftStickDown,
  RightStickLeft,
  RightStickRight,
  RightStickUp,
  RightStickDown,
  Count
};

// A controller's analog axes as the device reports them: sticks -1..1 (y down), triggers 0..1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// What the player does, whatever is bound to it. The game reads these (and the axes made from them), never keys.
enum class Action : uint8_t {
  Accelerate,
  BrakeReverse,
  SteerLeft,
  SteerRight,
  Handbrake,
  IndicatorLeft,
  IndicatorRight,
  Hazard,
  Horn,
  Camera,
  Pause,
  MainAction,
  Count
};

inline constexpr int kActionCount = static_cast<int>(Action::Count);
inline constexpr int kKeySlots = 2;  // a main and an alternative key per action

// Names as the console, the store and the README write them ("W", "LeftShift", "RightTrigger", "BrakeReverse");
// the lookups answer Unknown / None / Count for a name that is not one.
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);
std::string_view PadInputName(PadInput input);
PadInput PadInputFromName(std::string_view name);
std::string_view PadAxisName(PadAxis axis);
PadAxis PadAxisFromName(std::string_view name);
std::string_view ActionName(Action action);
Action ActionFromName(std::string_view name);

// Names as the player reads them on screen ("↑", "Right trigger", "Brake / reverse"); "—" for nothing bound.
std::string_view KeyLabel(Key key);
std::string_view PadInputLabel(PadInput input);
std::string_view ActionLabel(Action action);

// Escape and F11 are never bound (see the top of this file).
bool IsReservedKey(Key key);
// The stick directions and triggers, which are read as amounts rather than pressed or not.
bool IsAnalogPadInput(PadInput input);

enum class InputDevice : uint8_t { Keyboard, Controller };

// Where an input is bound: the action and, on the keyboard, the slot. `action == Action::Count` when unbound.
struct BindingSlot {
  Action action = Action::Count;
  int slot = 0;
  bool bound() const { return action != Action::Count; }
};

class InputMap {
 public:
  // The default bindings (the README's controls table is made from them).
  InputMap();

  Key key(Action action, int slot) const { return keys_[Index(action)][slot]; }
  PadInput pad(Action action) const { return pads_[Index(action)]; }
  // The actions bound to `key` (or `input`) as bits (1 << action); Escape answers Pause.
  uint16_t ActionsOfKey(Key key) const { return keyActions_[static_cast<size_t>(key)]; }
  uint16_t ActionsOfPad(PadInput input) const { return padActions_[static_cast<size_t>(input)]; }
  // Where `key` / `input` is bound now; unbound when it is not.
  BindingSlot FindKey(Key key) const;
  BindingSlot FindPad(PadInput input) const;

  // Binds `key` to the action's slot as it stands: a key bound elsewhere stays bound there too, so callers check
  // FindKey first (Rebind does). Key::Unknown clears the slot. False, changing nothing, for a reserved key.
  bool SetKey(Action action, int slot, Key key);
  void SetPad(Action action, PadInput input);
  // Binds `key` to the action's slot. When it is bound to another slot, that slot takes the key this slot had, so
  // the two swap and nothing ends up bound twice. False for a reserved key or a bad slot.
  bool RebindKey(Action action, int slot, Key key);
  bool RebindPad(Action action, PadInput input);
  // Every binding of the device back to its default.
  void ResetDevice(InputDevice device);

  // One device's table as the store keeps it: "Accelerate=W,Up;BrakeReverse=S,Down;..." (keyboard, "-" for an empty
  // slot) or "Accelerate=RightTrigger;..." (controller, "-" for none).
  std::string ToText(InputDevice device) const;
  // Reads a table written by ToText into the device's bindings. An action the text leaves out keeps its default
  // (unless another action took that key). False with `error`, changing nothing, for a table that does not read:
  // an unknown action or key, a malformed entry, an action twice, or one key bound to two places.
  bool FromText(InputDevice device, std::string_view text, std::string& error);

  // Changes with every change of a binding, so views of the bindings know when to refresh.
  uint32_t revision() const { return revision_; }

  friend bool operator==(const InputMap& a, const InputMap& b) { return a.keys_ == b.keys_ && a.pads_ == b.pads_; }

 private:
  static size_t Index(Action action) { return static_cast<size_t>(action); }
  void Reindex();

  std::array<std::array<Key, kKeySlots>, kActionCount> keys_{};
  std::array<PadInput, kActionCount> pads_{};
  std::array<uint16_t, static_cast<size_t>(Key::Count)> keyActions_{};
  std::array<uint16_t, static_cast<size_t>(PadInput::Count)> padActions_{};
  uint32_t revision_ = 0;
};

static_assert(kActionCount <= 16, "ActionsOfKey keeps one bit per action");

}  // namespace ds
