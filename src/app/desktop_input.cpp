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
// Stick travel ignored around the centre, so a worn stick does not creep the car.
constexpr float kStickDeadZone = 0.15f;

// Driving keys by their place on the keyboard, so other layouts drive the same.
Key KeyByPosition(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Unknown;
  }
}

// The other keys by their letter: H for hazards, C for camera wherever those letters sit.
Key KeyByLetter(SDL_Keycode code) {
  switch (code) {
    case SDLK_q: return Key::Q;
    case SDLK_e: return Key::E;
    case SDLK_h: return Key::H;
    case SDLK_c: return Key::C;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    case SDLK_n: return Key::N;
    case SDLK_m: return Key::M;
    case SDLK_g: return Key::G;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_F11: return Key::F11;
    case SDLK_TAB: return Key::Tab;
    default: return Key::Unknown;
  }
}

Key KeyForControllerButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::Space;
    case SDL_CONTROLLER_BUTTON_B: return Key::C;
    case SDL_CONTROLLER_BUTTON_Y: return Key::H;
    case SDL_CONTROLLER_BUTTON_X: return Key::G;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::Q;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::E;
    case SDL_CONTROLLER_BUTTON_START: return Key::Escape;
    default: return Key::Unknown;
  }
}

float StickValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  const float v = static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
  if (std::fabs(v) < kStickDeadZone) return 0.0f;
  // Rescaled past the dead zone so the stick still reaches full lock.
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

Vec2 ToCanvas(float windowX, float windowY, glm::ivec2 windowSize) {
  return Vec2(windowX, windowY) * CanvasScale(windowSize.x, windowSize.y);
}

}  // namespace

DesktopInput::DesktopInput() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogInfo(std::string("input: no game controller support: ") + SDL_GetError());
  }
}

DesktopInput::~DesktopInput() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::Handle(const SDL_Event& event, World& world, glm::ivec2 windowSize) {
  Input& input = world.input();
  const CanvasSize canvas = CanvasForWindow(windowSize.x, windowSize.y);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key, world);
      break;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
      input.AddPointerDelta(Vec2(event.motion.xrel, -event.motion.yrel) * kPointerAxisPerPixel);
      if (pointerLocked_) break;  // a captured mouse has no place on the screen
      const Vec2 at = ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), windowSize);
      input.SetPointerPosition(at);
      mouse_.Move(world, canvas, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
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
    case SDL_FINGERMOTION:
      HandleFinger(event.tfinger, world, windowSize);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
        controllers_.push_back(c);
        LogInfo(std::string("input: game controller connected: ") + SDL_GameControllerName(c));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(event.cdevice.which)) {
        std::erase(controllers_, c);
        SDL_GameControllerClose(c);
        input.SetAxis("Horizontal", 0.0f);  // a pulled plug must not leave the car steering
        input.SetAxis("Vertical", 0.0f);
        LogInfo("input: game controller disconnected");
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      HandleControllerAxis(event.caxis, world);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      input.SetKey(KeyForControllerButton(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus never arrive: let go of everything.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Clear();
      // A mouse gone from the window hovers nothing.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !pointerLocked_) mouse_.Move(world, canvas, Vec2(-1.0f));
      break;
    default:
      break;
  }
}

void DesktopInput::HandleKey(const SDL_KeyboardEvent& key, World& world) {
  if (key.repeat != 0) return;
  Key k = KeyByPosition(key.keysym.scancode);
  if (k == Key::Unknown) k = KeyByLetter(key.keysym.sym);
  world.input().SetKey(k, key.type == SDL_KEYDOWN);
}

void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& finger, World& world, glm::ivec2 windowSize) {
  Finger* f = FindFinger(finger.fingerId, finger.type == SDL_FINGERDOWN);
  if (f == nullptr) return;
  const Vec2 at = ToCanvas(finger.x * static_cast<float>(windowSize.x), finger.y * static_cast<float>(windowSize.y),
                           windowSize);
  const CanvasSize canvas = CanvasForWindow(windowSize.x, windowSize.y);
  world.input().SetPointerPosition(at);
  if (finger.type == SDL_FINGERDOWN) {
    f->pointer.Down(world, canvas, at);
  } else if (finger.type == SDL_FINGERUP) {
    f->pointer.Up(world, canvas, at);
    f->down = false;
  } else {
    world.input().AddPointerDelta(Vec2(finger.dx * static_cast<float>(windowSize.x),
                                       -finger.dy * static_cast<float>(windowSize.y)) * kPointerAxisPerPixel);
    f->pointer.Move(world, canvas, at);
  }
}

DesktopInput::Finger* DesktopInput::FindFinger(SDL_FingerID id, bool claim) {
  for (Finger& f : fingers_)
    if (f.down && f.id == id) return &f;
  if (!claim) return nullptr;
  for (Finger& f : fingers_) {
    if (f.down) continue;
    f.id = id;
    f.down = true;
    return &f;
  }
  return nullptr;
}

void DesktopInput::HandleControllerAxis(const SDL_ControllerAxisEvent& axis, World& world) {
  SDL_GameController* c = SDL_GameControllerFromInstanceID(axis.which);
  if (c == nullptr) return;
  const float steer = StickValue(c, SDL_CONTROLLER_AXIS_LEFTX);
  // Triggers are throttle and brake; with both at rest the stick's up and down drive instead.
  const float throttle = StickValue(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  const float brake = StickValue(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  const float drive = throttle > 0.0f || brake > 0.0f ? throttle - brake : -StickValue(c, SDL_CONTROLLER_AXIS_LEFTY);
  world.input().SetAxis("Horizontal", steer);
  world.input().SetAxis("Vertical", drive);
}

void DesktopInput::FollowPointerLock(World& world) {
  const bool locked = world.input().pointerLocked();
  if (locked == pointerLocked_) return;
  // Relative mode hides the cursor and keeps reporting movement at the window's edges.
  if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
    LogInfo(std::string("input: the pointer cannot be captured here: ") + SDL_GetError());
  }
  pointerLocked_ = locked;
}

}  // namespace ds
