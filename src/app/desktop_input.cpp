/*
 * Translates SDL events into the world's Input and into presses and moves of the mouse and finger
 * pointers. Handle takes one event at a time and converts window positions to canvas units before
 * passing them on. Fingers and controllers are kept in fixed slots: a finger holds its slot from
 * touch to lift, a controller from plugging in to removal. FollowPointerLock is called apart from
 * the events and sets pointerLocked_, which decides whether Handle lets the mouse point and click
 * or only report movement.
 */
#include "app/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ds {
namespace {

// Mouse movement reaches the game as "Mouse X"/"Mouse Y" in tenths of a window pixel (a common engine default, so
// look sensitivities tuned elsewhere feel the same), up and right positive.
constexpr float kPointerAxisPerPixel = 0.1f;

// Keys by their place on the keyboard, so bindings (and WASD) sit under the same fingers on every layout.
Key KeyOf(SDL_Scancode code) {
  // These ranges count on Key listing its values in SDL's order without gaps: D is three past
  // SDL's A, so it becomes Key::A + 3. Reordering Key would silently remap the keyboard.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  // SDL puts 0 after 9, so the range stops at 9 and the switch below handles 0; the keypad digits
  // work the same way.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE: return Key::Grave;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    // HandleKey passes Unknown on like any other key, so all unlisted keys share it.
    default: return Key::Unknown;
  }
}

PadInput PadInputOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadInput::A;
    case SDL_CONTROLLER_BUTTON_B: return PadInput::B;
    case SDL_CONTROLLER_BUTTON_X: return PadInput::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadInput::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadInput::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadInput::RightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return PadInput::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadInput::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadInput::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadInput::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadInput::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadInput::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadInput::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadInput::DpadRight;
    default: return PadInput::None;
  }
}

// An axis with no match yields Count, which Handle passes on as it is.
PadAxis PadAxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return PadAxis::Count;
  }
}

// Only scales: the origin stays in the window's top left corner and y still grows downwards,
// unlike the movement deltas, which are flipped.
Vec2 ToCanvas(float windowX, float windowY, glm::ivec2 windowSize) {
  return Vec2(windowX, windowY) * CanvasScale(windowSize.x, windowSize.y);
}

}  // namespace

// A failure is only logged, and keyboard, mouse and touch work without controllers. None is opened
// here, as SDL announces those already plugged in with added events too.
DesktopInput::DesktopInput() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogInfo(std::string("input: no game controller support: ") + SDL_GetError());
  }
}

DesktopInput::~DesktopInput() {
  // Controllers are closed while their subsystem is still running; empty slots hold null.
  for (SDL_GameController* c : controllers_)
    if (c) SDL_GameControllerClose(c);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::Handle(const SDL_Event& event, World& world, glm::ivec2 windowSize) {
  Input& input = world.input();
  const CanvasSize canvas = CanvasForWindow(windowSize.x, windowSize.y);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(event.key, world); break;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
      // SDL's y grows downwards, hence the minus: 20 pixels right and 10 down give (2, -1). This
      // comes before the lock check because a captured mouse must still deliver its movement.
      input.AddPointerDelta(Vec2(event.motion.xrel, -event.motion.yrel) * kPointerAxisPerPixel);
      if (pointerLocked_) break;  // a captured mouse has no place on the screen
      const Vec2 at = ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), windowSize);
      input.SetPointerPosition(at);
      mouse_.Move(world, canvas, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report a touch as a mouse click. Letting that through would press once here
      // and again in HandleFinger.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || pointerLocked_) break;
      const Vec2 at = ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y), windowSize);
      input.SetPointerPosition(at);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouse_.Down(world, canvas, at);
      } else {
        mouse_.Up(world, canvas, at);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: HandleFinger(event.tfinger, world, windowSize); break;
    // `which` is a device index in the added event but an instance id in the removed one, so the
    // two calls take different kinds of number.
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which, input); break;
    case SDL_CONTROLLERAXISMOTION:
      // A controller that got no slot has no pad number, and its events are dropped. Stick values
      // are divided by 32767, so 16384 becomes about 0.5; the y axes keep SDL's sign, down
      // positive.
      if (const int pad = PadOf(event.caxis.which); pad >= 0)
        input.SetPadAxis(pad, PadAxisOf(event.caxis.axis), static_cast<float>(event.caxis.value) / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const int pad = PadOf(event.cbutton.which); pad >= 0)
        input.SetPadButton(pad, PadInputOf(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus never arrive: let go of everything.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.Clear();
        input.SetWindowFocused(false);
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.SetWindowFocused(true);
      // A mouse gone from the window hovers nothing.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !pointerLocked_) mouse_.Move(world, canvas, Vec2(-1.0f));
      break;
    default: break;
  }
}

void DesktopInput::HandleKey(const SDL_KeyboardEvent& key, World& world) {
  // The system's key repeat sends further key-down events while a key is held; dropping them
  // leaves one change per press.
  if (key.repeat != 0) return;
  world.input().SetKey(KeyOf(key.keysym.scancode), key.type == SDL_KEYDOWN);
}

void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& finger, World& world, glm::ivec2 windowSize) {
  // Only a touch-down may claim a slot, so moves and lifts of a finger that found none return
  // here.
  Finger* f = FindFinger(finger.fingerId, finger.type == SDL_FINGERDOWN);
  if (f == nullptr) return;
  // SDL gives finger positions as shares of the window: 0.25 in a window 1280 wide is 320 pixels,
  // which ToCanvas then scales.
  const Vec2 at =
      ToCanvas(finger.x * static_cast<float>(windowSize.x), finger.y * static_cast<float>(windowSize.y), windowSize);
  const CanvasSize canvas = CanvasForWindow(windowSize.x, windowSize.y);
  // Input has one pointer position, so with several fingers down the last one to report sets it.
  world.input().SetPointerPosition(at);
  if (finger.type == SDL_FINGERDOWN) {
    f->pointer.Down(world, canvas, at);
  } else if (finger.type == SDL_FINGERUP) {
    // The pointer gets its Up before the slot is released for the next finger.
    f->pointer.Up(world, canvas, at);
    f->down = false;
  } else {
    // Finger travel is a share of the window as well: a dx of 0.01 at 1280 wide is 12.8 pixels, or
    // 1.28 on the axis. Every tracked finger adds its own movement.
    world.input().AddPointerDelta(
        Vec2(finger.dx * static_cast<float>(windowSize.x), -finger.dy * static_cast<float>(windowSize.y)) *
        kPointerAxisPerPixel);
    f->pointer.Move(world, canvas, at);
  }
}

// Looks through all held slots before claiming a free one; otherwise a finger already held in a
// later slot could get a second. Returns null when the id is not held and either `claim` is false
// or no slot is free.
DesktopInput::Finger* DesktopInput::FindFinger(SDL_FingerID id, bool claim) {
  for (Finger& f : fingers_)
    if (f.down && f.id == id) return &f;
  if (!claim) return nullptr;
  for (Finger& f : fingers_) {
    // A released slot keeps its old id, so `down` alone tells whether it is in use.
    if (f.down) continue;
    f.id = id;
    f.down = true;
    return &f;
  }
  return nullptr;
}

// Each controller keeps its slot while it is plugged in, so unplugging one lets go of only what it held.
void DesktopInput::OpenController(int deviceIndex) {
  auto free = std::find(controllers_.begin(), controllers_.end(), nullptr);
  if (free == controllers_.end()) {
    LogInfo("input: a game controller beyond the fourth is not used");
    return;
  }
  // If opening fails, the slot stays null and free for the next controller.
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
    *free = c;
    LogInfo(std::string("input: game controller connected: ") + SDL_GameControllerName(c));
  }
}

void DesktopInput::CloseController(SDL_JoystickID id, Input& input) {
  const int pad = PadOf(id);
  // Unplugging a controller that never got a slot ends here.
  if (pad < 0) return;
  SDL_GameControllerClose(controllers_[pad]);
  controllers_[pad] = nullptr;
  input.RemovePad(pad);  // a pulled plug must not leave the car steering
  LogInfo("input: game controller disconnected");
}

// The slot's index is the pad number the game sees. Events carry SDL's instance id, so each open
// controller is asked for its own; -1 means none matches.
int DesktopInput::PadOf(SDL_JoystickID id) const {
  for (size_t i = 0; i < controllers_.size(); ++i)
    if (controllers_[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_[i])) == id)
      return static_cast<int>(i);
  return -1;
}

// DesktopHost calls this after the events and before the world frame, so a lock asked for during
// one frame is applied in the next step.
void DesktopInput::FollowPointerLock(World& world) {
  const bool locked = world.input().pointerLocked();
  if (locked == pointerLocked_) return;
  // Relative mode hides the cursor and keeps reporting movement at the window's edges.
  if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
    LogInfo(std::string("input: the pointer cannot be captured here: ") + SDL_GetError());
  }
  // Stored even when the capture failed, so the attempt and its log line are not repeated every
  // frame. Handle then treats the mouse as captured all the same.
  pointerLocked_ = locked;
}

}  // namespace ds
