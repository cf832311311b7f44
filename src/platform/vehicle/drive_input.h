#pragma once
// The four numbers a driver gives the car, and how inputs from several devices combine.

namespace ds {

struct DriveInput {
  float throttle = 0.0f;  // 0..1
  float brake = 0.0f;     // 0..1; held at a standstill it engages reverse and then drives backwards
  float steer = 0.0f;     // -1 full left .. 1 full right
  bool handbrake = false;
};

// Clamps every value into its range; NaN and infinities become 0.
DriveInput SanitizeDriveInput(const DriveInput& input);

// Combines two sources (an on-screen scheme and the keyboard or a gamepad): the stronger pedal and the stronger
// steer win, either handbrake holds. Both are sanitised first.
DriveInput MergeDriveInputs(const DriveInput& a, const DriveInput& b);

// Maps the "Horizontal" and "Vertical" input axes (-1..1) to driving: up is throttle, down is brake.
DriveInput DriveInputFromAxes(float horizontal, float vertical, bool handbrake);

}  // namespace ds
