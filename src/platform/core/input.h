#pragma once
// Player input as the game sees it: actions (accelerate, indicators, pause, ...), the driving axes made from them,
// the menus' navigation, the keys no action covers and the pointer.
//
// The host (SDL events on the desktop, the console's `input` command headless, the autopilot) feeds the devices in
// at any time; the bindings (InputMap) and the player's tuning (InputTuning) turn them into actions at once. Once per
// frame, before any game code runs, the world takes the frame's actions, axes and pointer as one InputFrame and
// latches it, so every component of a frame reads the same input, and a recorded frame replays exactly whatever the
// bindings and the tuning were. Reading costs an array look-up; nothing here allocates.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/input_map.h"
#include "platform/core/math.h"

namespace ds {

// The player's feel for the controls: kept in the store by the game, applied here.
struct InputTuning {
  static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
  static constexpr float kMinLinearity = 1.0f, kMaxLinearity = 3.0f;
  static constexpr float kMinDeadzone = 0.0f, kMaxDeadzone = 0.5f;

  float steerSensitivity = 1.0f;  // how fast the steering follows the keys and the stick
  float steerLinearity = 1.0f;    // the stick's curve: steer = stick^linearity (1 straight; more: finer near centre)
  float deadzone = 0.15f;         // of each stick and trigger's travel ignored at rest
  bool invertSteerInReverse = false;
  bool handbrakeToggle = false;  // a press pulls the handbrake, the next press lets it go
  bool holdIndicators = false;   // an indicator shines while its key is held (else a press switches it)

  // Every value within its range; a NaN becomes the default.
  InputTuning Clamped() const;
  friend bool operator==(const InputTuning&, const InputTuning&) = default;
};

// The menus' navigation, from fixed inputs: the d-pad and left stick (and the arrow keys) move, A submits, B (and
// Backspace) goes back, the shoulder buttons change tab. A held direction repeats.
enum class UiAction : uint8_t { Up, Down, Left, Right, Submit, Back, PreviousTab, NextTab, Count };

// What a "press a key" capture caught.
struct CapturedInput {
  bool done = false;       // a key or controller input was pressed
  bool cancelled = false;  // Escape (or the controller's B for a keyboard capture) or the time ran out
  Key key = Key::Unknown;
  PadInput pad = PadInput::None;
};

// Keys as bits, two words for the whole keyboard.
struct KeySet {
  std::array<uint64_t, 2> words{};
  bool Has(Key key) const { return (words[Word(key)] >> Bit(key)) & 1u; }
  void Add(Key key) { words[Word(key)] |= uint64_t{1} << Bit(key); }
  bool empty() const { return (words[0] | words[1]) == 0; }
  friend bool operator==(const KeySet&, const KeySet&) = default;

 private:
  static size_t Word(Key key) { return static_cast<size_t>(key) / 64; }
  static size_t Bit(Key key) { return static_cast<size_t>(key) % 64; }
};
static_assert(static_cast<size_t>(Key::Count) <= 128, "KeySet holds two 64-bit words");

constexpr uint16_t ActionBit(Action action) { return static_cast<uint16_t>(1u << static_cast<unsigned>(action)); }
constexpr uint8_t UiActionBit(UiAction action) { return static_cast<uint8_t>(1u << static_cast<unsigned>(action)); }
static_assert(static_cast<int>(UiAction::Count) <= 8, "menu moves are kept as 8-bit masks");

// One frame's input as the game reads it: what the devices made of it through the bindings and the tuning.
struct InputFrame {
  uint16_t actionsDown = 0;      // held as the frame starts
  uint16_t actionsPressed = 0;   // came on since the last frame (also when already off again)
  uint16_t actionsReleased = 0;  // went off since the last frame
  uint8_t uiFired = 0;           // menu moves this frame (a held direction repeating)
  KeySet keysDown;               // the keyboard as it is, for what no action covers
  KeySet keysPressed;
  float horizontal = 0.0f;     // steering -1..1 as the game reads it (eased, tuned, with any external value)
  float vertical = 0.0f;       // pedals: accelerate 1 .. brake -1
  float horizontalRaw = 0.0f;  // the same without the easing
  float verticalRaw = 0.0f;
  Vec2 pointerDelta{0.0f};    // pointer movement since the last frame
  Vec2 pointer{0.0f};         // pointer position, canvas pixels
  bool pointerMoved = false;  // the pointer moved since the last frame
  bool cleared = false;       // Clear() since the last frame

  friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

class Input {
 public:
  static constexpr int kMaxPads = 4;
  static constexpr float kCaptureSeconds = 8.0f;  // a capture nobody answers gives up

  // ---- Read by the game (this frame's latched input) ----
  bool GetAction(Action action) const { return (frame_.actionsDown & ActionBit(action)) != 0; }
  bool GetActionDown(Action action) const { return (frame_.actionsPressed & ActionBit(action)) != 0; }
  bool GetActionUp(Action action) const { return (frame_.actionsReleased & ActionBit(action)) != 0; }
  bool GetUiAction(UiAction action) const { return (frame_.uiFired & UiActionBit(action)) != 0; }
  // "Horizontal" (steering, -1 left .. 1 right) and "Vertical" (accelerate 1 .. brake -1) ease in from the keys and
  // follow the controller at the steering sensitivity, plus any value set directly; "Mouse X" and "Mouse Y" are the
  // raw pointer movement this frame. Unknown names read 0.
  float GetAxis(std::string_view name) const;
  // The same without the easing.
  float GetAxisRaw(std::string_view name) const;
  // The keyboard as it is, for what no action covers (the walker's run key, Escape in the menus).
  bool GetKey(Key key) const { return frame_.keysDown.Has(key); }
  bool GetKeyDown(Key key) const { return frame_.keysPressed.Has(key); }
  Vec2 pointerPosition() const { return frame_.pointer; }    // canvas pixels (1920×1080 reference)
  bool pointerMoved() const { return frame_.pointerMoved; }  // the pointer moved during the last frame
  bool pointerLocked() const { return pointerLocked_; }
  void SetPointerLocked(bool locked) { pointerLocked_ = locked; }
  // The device the player pressed something on last (hints name its bindings).
  InputDevice lastDevice() const { return lastDevice_; }
  bool windowFocused() const { return windowFocused_; }

  // ---- Bindings and tuning: a change applies at once to what is held ----
  const InputMap& map() const { return map_; }
  void SetMap(const InputMap& map);
  const InputTuning& tuning() const { return tuning_; }
  void SetTuning(const InputTuning& tuning);

  // ---- Fed by the host and the console; seen by the game from the next frame on ----
  void SetKey(Key key, bool down);
  void SetPadButton(int pad, PadInput button, bool down);
  // Sticks -1..1 (y down, as controllers report them), triggers 0..1; NaN ignored.
  void SetPadAxis(int pad, PadAxis axis, float value);
  // A controller unplugged: whatever it held lets go, nothing else changes.
  void RemovePad(int pad);
  // An action pressed directly, past the bindings (console, replays).
  void SetAction(Action action, bool down);
  // A value added to a driving axis directly, past the bindings (console, replays): clamped to -1..1, NaN ignored.
  void SetAxis(std::string_view name, float value);
  void AddPointerDelta(Vec2 delta) { pointerDelta_ += delta; }
  void SetPointerPosition(Vec2 position);
  void SetWindowFocused(bool focused) { windowFocused_ = focused; }
  // Lets go of everything at once, fed and latched alike (keys released while the window was away never arrive).
  void Clear();

  // ---- Set by the game ----
  // The car is in reverse (for inverted steering in reverse).
  void SetReversing(bool reversing) { reversing_ = reversing; }
  // A menu has the controller: its buttons and stick drive the menu, and no action but Pause.
  void SetMenuFocus(bool focus);
  bool menuFocus() const { return menuFocus_; }
  // "Press a key": the next key (keyboard) or controller input pressed is caught instead of acting. What was pressed
  // to catch is ignored until it is let go.
  void BeginCapture(InputDevice device);
  void CancelCapture();
  bool capturing() const { return capturing_; }
  // The capture's result once it has one (then the capture is over); not done and not cancelled while it runs.
  CapturedInput TakeCapture();

  // ---- The world's frame ----
  // This frame's actions, edges and axes from what was fed, advancing the easing by `dt`; the held inputs carry on
  // into the next frame.
  InputFrame TakeFed(float dt);
  // Makes `frame` this frame's input (what TakeFed gave, or a recorded frame in its place).
  void BeginFrame(const InputFrame& frame) { frame_ = frame; }
  const InputFrame& frame() const { return frame_; }
  // The keyboard axes' easing (x steering, y pedals); a replay sets it where its drive began.
  Vec2 smoothedAxes() const { return {keySteer_, keyPedal_}; }
  void SetSmoothedAxes(Vec2 smooth);

 private:
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static constexpr size_t kPadInputs = static_cast<size_t>(PadInput::Count);
  static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Count);
  static constexpr size_t kUiActions = static_cast<size_t>(UiAction::Count);
  static size_t Index(Action action) { return static_cast<size_t>(action); }
  static size_t KeyIndex(Key key) { return static_cast<size_t>(key) < kKeys ? static_cast<size_t>(key) : 0; }

  struct Pad {
    std::array<float, kPadAxes> axes{};      // as reported
    std::array<float, kPadInputs> values{};  // per input, past the deadzone
  };

  void RefreshPadInput(PadInput input);
  void RefreshAction(Action action);
  void RefreshActions(uint16_t actions);
  void RefreshAll();
  void SetPadValue(int pad, PadInput input, float value);
  float PadAmount(Action action) const;
  bool KeyHeld(Action action) const;

  InputMap map_;
  InputTuning tuning_;

  // Devices
  std::array<bool, kKeys> keyDown_{};
  std::array<bool, kKeys> keySwallowed_{};
  KeySet keyPendingPressed_;
  std::array<Pad, kMaxPads> pads_{};
  std::array<float, kPadInputs> padValue_{};  // the strongest of the pads
  std::array<bool, kPadInputs> padSwallowed_{};

  // Actions
  std::array<bool, kActionCount> forced_{};
  std::array<bool, kActionCount> source_{};  // what the devices say now
  std::array<bool, kActionCount> state_{};   // the action as it stands (a toggled handbrake differs from source_)
  uint16_t pendingPressed_ = 0;
  uint16_t pendingReleased_ = 0;
  uint16_t held_ = 0;  // as the last frame took them, so Clear lets them go

  // Menus
  std::array<bool, kUiActions> uiHeld_{};
  std::array<float, kUiActions> uiRepeatIn_{};

  // Axes
  float externalHorizontal_ = 0, externalVertical_ = 0;
  float keySteer_ = 0, padSteer_ = 0, keyPedal_ = 0;

  Vec2 pointer_{0.0f};
  Vec2 pointerDelta_{0.0f};
  bool pointerMovedPending_ = false;
  bool clearedPending_ = false;

  InputFrame frame_;
  bool pointerLocked_ = false;
  bool windowFocused_ = true;
  bool reversing_ = false;
  bool menuFocus_ = false;
  InputDevice lastDevice_ = InputDevice::Keyboard;

  bool capturing_ = false;
  InputDevice captureDevice_ = InputDevice::Keyboard;
  float captureLeft_ = 0.0f;
  CapturedInput captured_;
};

}  // namespace ds
