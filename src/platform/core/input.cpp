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

float KeyAxis(const Input& in, Key neg1, Key neg2, Key pos1, Key pos2) {
  return (in.GetKey(pos1) || in.GetKey(pos2) ? 1.0f : 0.0f) - (in.GetKey(neg1) || in.GetKey(neg2) ? 1.0f : 0.0f);
}
float HorizontalKeys(const Input& in) { return KeyAxis(in, Key::A, Key::Left, Key::D, Key::Right); }
float VerticalKeys(const Input& in) { return KeyAxis(in, Key::S, Key::Down, Key::W, Key::Up); }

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
  const size_t i = Index(key);
  if (key == Key::Unknown || down_[i] == down) return;
  down_[i] = down;
  (down ? pendingPressed_ : pendingReleased_)[i] = true;
}

void Input::SetAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "Horizontal") externalHorizontal_ = value;
  else if (name == "Vertical") externalVertical_ = value;
  else if (name == "Mouse X") pointerDelta_.x += value;
  else if (name == "Mouse Y") pointerDelta_.y += value;
}

void Input::Clear() {
  down_.fill(false);
  pendingPressed_.fill(false);
  pendingReleased_.fill(false);
  pressed_.fill(false);
  released_.fill(false);
  externalHorizontal_ = externalVertical_ = 0;
  smoothHorizontal_ = smoothVertical_ = 0;
  pointerDelta_ = frameDelta_ = Vec2(0.0f);
}

void Input::BeginFrame(float dt) {
  pressed_ = pendingPressed_;
  released_ = pendingReleased_;
  pendingPressed_.fill(false);
  pendingReleased_.fill(false);
  frameDelta_ = pointerDelta_;
  pointerDelta_ = Vec2(0.0f);
  smoothHorizontal_ = Approach(smoothHorizontal_, HorizontalKeys(*this), dt);
  smoothVertical_ = Approach(smoothVertical_, VerticalKeys(*this), dt);
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return std::clamp(smoothHorizontal_ + externalHorizontal_, -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(smoothVertical_ + externalVertical_, -1.0f, 1.0f);
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (name == "Mouse X") return frameDelta_.x;
  if (name == "Mouse Y") return frameDelta_.y;
  if (name == "Horizontal") return std::clamp(HorizontalKeys(*this) + externalHorizontal_, -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(VerticalKeys(*this) + externalVertical_, -1.0f, 1.0f);
  return 0.0f;
}

}  // namespace ds
