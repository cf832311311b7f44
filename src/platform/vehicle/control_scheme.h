#pragma once
// The four on-screen driving controls as input models: the UI feeds in widget state, Output() gives the drive
// input of the active scheme. Keyboard and gamepad input merge on top with MergeDriveInputs.
//   0 touch buttons: left/right buttons (steer ramps like a key axis), gas and brake buttons
//   1 tilt: the device's roll angle steers (the desktop emulates it with the pointer), gas and brake buttons
//   2 steering wheel: the pointer turns a wheel that springs back when let go, gas and brake buttons
//   3 joystick: one stick, x steers, up is gas, down is brake
#include <glm/vec2.hpp>

#include "platform/vehicle/drive_input.h"

namespace ds {

enum class ControlScheme : int { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

class ControlSchemes {
 public:
  static constexpr float kMaxTiltDegrees = 30.0f;     // device roll for full steer
  static constexpr float kTiltDeadZone = 2.0f;        // degrees of roll ignored around level
  static constexpr float kMaxWheelDegrees = 270.0f;   // wheel turn for full steer
  static constexpr float kWheelReturnSpeed = 540.0f;  // degrees per second back to centre once let go
  static constexpr float kButtonSteerRise = 3.0f;     // steer units per second while a button is held
  static constexpr float kButtonSteerFall = 5.0f;     // ... back to centre once released
  static constexpr float kStickDeadZone = 0.1f;

  ControlScheme Scheme() const { return scheme_; }
  // Makes scheme 0..3 the active control; any other value changes nothing.
  void SetScheme(int scheme);

  // The gas and brake buttons and the handbrake button, shared by every scheme.
  void SetPedals(bool gas, bool brake);
  void SetHandbrake(bool held) { handbrake_ = held; }
  // Scheme 0: the steering buttons held.
  void SetSteerButtons(bool left, bool right);
  // Scheme 1: the device's roll in degrees, positive when tilted right. Non-finite values read as level.
  void SetTiltAngle(float degrees);
  // Scheme 2: the pointer grabbing, dragging and letting go of the wheel. Positions are screen pixels relative to
  // the wheel's centre (x right, y down), so dragging clockwise turns right. Turns accumulate up to the lock.
  void GrabWheel(glm::vec2 pointer);
  void DragWheel(glm::vec2 pointer);
  void ReleaseWheel() { wheelHeld_ = false; }
  // The wheel's turn in degrees, positive clockwise, for drawing it.
  float WheelAngleDegrees() const { return wheelAngle_; }
  // Scheme 3: the stick, each axis -1..1, y up. Non-finite values read as centred.
  void SetStick(glm::vec2 stick);

  // Advances the button steering ramp and the wheel's spring by dt seconds.
  void Update(float dt);
  // The drive input of the active scheme.
  DriveInput Output() const;

 private:
  ControlScheme scheme_ = ControlScheme::SteeringWheel;
  bool gas_ = false;
  bool brake_ = false;
  bool handbrake_ = false;
  int steerButtons_ = 0;  // -1 left, 0 none or both, 1 right
  float buttonSteer_ = 0.0f;
  float tiltDegrees_ = 0.0f;
  bool wheelHeld_ = false;
  glm::vec2 wheelPointer_{0.0f};
  float wheelAngle_ = 0.0f;
  glm::vec2 stick_{0.0f};
};

// The desktop's stand-in for tilting: the pointer's x across the window (0..width) as a roll angle, level at the
// centre and full steer at the edges.
float TiltAngleFromPointer(float pointerX, float windowWidth);

}  // namespace ds
