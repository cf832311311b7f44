/*
 * Turns the state of the on-screen driving widgets into one DriveInput. The setters and wheel
 * calls record state, Update() moves the values that change with time, and Output() reads the
 * result for the active scheme without changing anything. Switching schemes leaves the state of
 * the others as it was, and the pedals are shared by all of them.
 */
#include "platform/vehicle/control_scheme.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace ds {
namespace {

constexpr float kWheelGrabRadius = 8.0f;  // pixels around the wheel's centre where the pointer's angle is unstable

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rescales |v| from [deadZone, full] to [0, 1], keeping the sign.
float WithDeadZone(float v, float deadZone, float full) {
  // With a dead zone of 2 and a full value of 30, an input of 16 gives (16 - 2) / 28 = 0.5. full
  // must be greater than deadZone.
  const float magnitude = std::clamp((std::abs(v) - deadZone) / (full - deadZone), 0.0f, 1.0f);
  return v < 0.0f ? -magnitude : magnitude;
}

float MoveTowards(float value, float target, float step) { return value + std::clamp(target - value, -step, step); }

}  // namespace

void ControlSchemes::SetScheme(int scheme) {
  if (scheme < 0 || scheme > 3) return;
  scheme_ = static_cast<ControlScheme>(scheme);
}

void ControlSchemes::SetPedals(bool gas, bool brake) {
  gas_ = gas;
  brake_ = brake;
}

void ControlSchemes::SetSteerButtons(bool left, bool right) { steerButtons_ = (right ? 1 : 0) - (left ? 1 : 0); }

void ControlSchemes::SetTiltAngle(float degrees) { tiltDegrees_ = std::isfinite(degrees) ? degrees : 0.0f; }

void ControlSchemes::GrabWheel(glm::vec2 pointer) {
  if (!Finite(pointer)) return;
  wheelHeld_ = true;
  wheelPointer_ = pointer;
}

void ControlSchemes::DragWheel(glm::vec2 pointer) {
  // A point too near the centre does not replace wheelPointer_, so the next usable one is measured
  // from the last good direction.
  if (!wheelHeld_ || !Finite(pointer) || glm::length(pointer) < kWheelGrabRadius) return;
  // After a grab inside the radius, the first drag outside it only sets the starting direction and
  // turns nothing.
  if (glm::length(wheelPointer_) >= kWheelGrabRadius) {
    // Signed angle between the last and this pointer direction; with y down a positive one is clockwise.
    const float cross = wheelPointer_.x * pointer.y - wheelPointer_.y * pointer.x;
    const float dot = glm::dot(wheelPointer_, pointer);
    // Each call adds the shorter way round, so a drag from (100, 0) to (0, 100) adds 90 degrees
    // and many calls can add up past half a turn.
    wheelAngle_ = std::clamp(wheelAngle_ + glm::degrees(std::atan2(cross, dot)), -kMaxWheelDegrees, kMaxWheelDegrees);
  }
  wheelPointer_ = pointer;
}

void ControlSchemes::SetStick(glm::vec2 stick) {
  stick_ = Finite(stick) ? glm::clamp(stick, glm::vec2(-1.0f), glm::vec2(1.0f)) : glm::vec2(0.0f);
}

void ControlSchemes::Update(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) return;
  // Like a key axis: reversing snaps through the centre, releasing falls back to it.
  const auto held = static_cast<float>(steerButtons_);
  // A negative product means the ramp and the held button point opposite ways.
  if (buttonSteer_ * held < 0.0f) buttonSteer_ = 0.0f;
  buttonSteer_ = steerButtons_ != 0 ? MoveTowards(buttonSteer_, held, kButtonSteerRise * dt)
                                    : MoveTowards(buttonSteer_, 0.0f, kButtonSteerFall * dt);
  if (!wheelHeld_) wheelAngle_ = MoveTowards(wheelAngle_, 0.0f, kWheelReturnSpeed * dt);
}

DriveInput ControlSchemes::Output() const {
  DriveInput input{gas_ ? 1.0f : 0.0f, brake_ ? 1.0f : 0.0f, 0.0f, handbrake_};
  switch (scheme_) {
    case ControlScheme::TouchButtons: input.steer = buttonSteer_; break;
    case ControlScheme::Tilt: input.steer = WithDeadZone(tiltDegrees_, kTiltDeadZone, kMaxTiltDegrees); break;
    case ControlScheme::SteeringWheel: input.steer = wheelAngle_ / kMaxWheelDegrees; break;
    case ControlScheme::Joystick: {
      input.steer = WithDeadZone(stick_.x, kStickDeadZone, 1.0f);
      const float y = WithDeadZone(stick_.y, kStickDeadZone, 1.0f);
      // y is signed, so it can raise only one of the two pedals: -0.55 becomes -0.5 and gives half
      // brake.
      input.throttle = std::max(input.throttle, y);
      input.brake = std::max(input.brake, -y);
      break;
    }
  }
  return SanitizeDriveInput(input);
}

float TiltAngleFromPointer(float pointerX, float windowWidth) {
  if (!std::isfinite(pointerX) || !std::isfinite(windowWidth) || windowWidth <= 0.0f) return 0.0f;
  // A pointer at 1440 of 1920 gives 0.5, which is 15 degrees.
  const float across = std::clamp(2.0f * pointerX / windowWidth - 1.0f, -1.0f, 1.0f);
  return across * ControlSchemes::kMaxTiltDegrees;
}

}  // namespace ds
