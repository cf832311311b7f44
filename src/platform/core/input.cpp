#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

constexpr std::string_view kKeyNames[] = {"Unknown", "W", "A", "S", "D", "Q", "E", "H", "C", "Space", "LeftShift",
                                          "Escape", "Return", "Up", "Down", "Left", "Right", "F11", "Tab", "P", "R",
                                          "N", "M", "G"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// Keyboard axes ease towards their target like a real stick instead of jumping (units per second).
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

float Approach(float value, float target, float dt) {
  const float rate = (std::fabs(target) > std::fabs(value) || target * value < 0) ? kAxisSensitivity : kAxisGravity;
  // Reversing direction snaps through zero, as players expect.
  if (target * value < 0) value = 0;
  const float step = rate * dt;
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

float KeyAxis(uint32_t down, Key neg1, Key neg2, Key pos1, Key pos2) {
  const auto held = [down](Key a, Key b) { return (down & (KeyBit(a) | KeyBit(b))) != 0; };
  return (held(pos1, pos2) ? 1.0f : 0.0f) - (held(neg1, neg2) ? 1.0f : 0.0f);
}
float HorizontalKeys(uint32_t down) { return KeyAxis(down, Key::A, Key::Left, Key::D, Key::Right); }
float VerticalKeys(uint32_t down) { return KeyAxis(down, Key::S, Key::Down, Key::W, Key::Up); }

}  // namespace

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  if (name == "Enter") return Key::Return;
  if (name == "Shift") return Key::LeftShift;
  return Key::Unknown;
}

std::string_view KeyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }

void Input::SetKey(Key key, bool down) {
  const uint32_t bit = KeyBit(key);
  if (key == Key::Unknown || key == Key::Count || ((fed_.keysDown & bit) != 0) == down) return;
  if (down) {
    fed_.keysDown |= bit;
    fed_.keysPressed |= bit;
  } else {
    fed_.keysDown &= ~bit;
    fed_.keysReleased |= bit;
  }
}

void Input::SetAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "Horizontal") fed_.horizontal = value;
  else if (name == "Vertical") fed_.vertical = value;
  else if (name == "Mouse X") fed_.pointerDelta.x += value;
  else if (name == "Mouse Y") fed_.pointerDelta.y += value;
}

void Input::Clear() {
  const Vec2 pointer = fed_.pointer;
  fed_ = {};
  fed_.pointer = pointer;
  fed_.cleared = true;
  frame_ = fed_;
  smooth_ = Vec2(0.0f);
}

InputFrame Input::TakeFed() {
  const InputFrame taken = fed_;
  fed_.keysPressed = fed_.keysReleased = 0;
  fed_.pointerDelta = Vec2(0.0f);
  fed_.cleared = false;
  return taken;
}

void Input::BeginFrame(const InputFrame& frame, float dt) {
  frame_ = frame;
  if (frame.cleared) smooth_ = Vec2(0.0f);
  smooth_.x = Approach(smooth_.x, HorizontalKeys(frame.keysDown), dt);
  smooth_.y = Approach(smooth_.y, VerticalKeys(frame.keysDown), dt);
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return std::clamp(smooth_.x + frame_.horizontal, -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(smooth_.y + frame_.vertical, -1.0f, 1.0f);
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (name == "Mouse X") return frame_.pointerDelta.x;
  if (name == "Mouse Y") return frame_.pointerDelta.y;
  if (name == "Horizontal") return std::clamp(HorizontalKeys(frame_.keysDown) + frame_.horizontal, -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(VerticalKeys(frame_.keysDown) + frame_.vertical, -1.0f, 1.0f);
  return 0.0f;
}

}  // namespace ds
