#pragma once
// The vehicle controller as components: the player's car, its on-screen control schemes, the driving camera and
// the walker's character mover.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace ds {

class Rigidbody;

// A drivable car. Put it on the car's root object beside a Rigidbody (the chassis: mass from the car spec) and a
// BoxCollider; the wheels and indicator lamps are visual children. Reads the player's input every frame when it is
// the active player vehicle: keyboard (W/S or arrows, A/D, Space handbrake, Q/E indicators, H hazard lights),
// game controller axes, and the active mobile control scheme.
class VehicleController : public Component {
  DS_COMPONENT(VehicleController)
 public:
  std::string model = "hatchback";  // a car spec name of the mesh library
  bool isPlayer = true;
  std::vector<ObjectRef> wheels;    // FL, FR, RL, RR visuals, turned and spun to match the wheels
  ObjectRef indicatorLeft;          // lamp objects shown and hidden as the indicators blink
  ObjectRef indicatorRight;

  // The active (shown, enabled) player vehicle; nullptr when none.
  static VehicleController* ActivePlayer(World& world);
  // Indicator state: 0 off, 1 right, 2 left, 3 all (hazard lights).
  int indicatorState() const;
  void SetIndicatorState(int state);
  float speedKmh() const;
  int gear() const;  // -1 reverse, 1.. forward
  float rpm() const;
  Rigidbody* body() const;
};

// The on-screen controls of the four mobile schemes: 0 touch-screen buttons, 1 tilt, 2 steering wheel, 3 joystick.
// Each scheme's widgets are a child group of this object; only the active scheme's group is shown.
class MobileControls : public Component {
  DS_COMPONENT(MobileControls)
 public:
  ObjectRef touchButtons;
  ObjectRef tilt;
  ObjectRef steeringWheel;
  ObjectRef joystick;

  // Makes `scheme` the active on-screen control; a value outside 0..3 changes nothing.
  static void SetMobileControlScheme(World& world, int scheme);
  static int activeScheme(World& world);
};

// The course camera: views 0 chase (third person), 1 bonnet, 2 top-down parking view. Follows the active player.
class DrivingCamera : public Component {
  DS_COMPONENT(DrivingCamera)
 public:
  int viewCounter = 0;

  // Moves to the next view; when `resetToFirstView` answers true, returns to view 0 instead (and sets the counter
  // to 0). The game installs the hook.
  void ChangeView();
  static std::function<bool(World&)> resetToFirstView;
};

// A kinematic capsule that walks: gravity, step height, slope limit, no tunnelling through walls.
class CharacterMover : public Component {
  DS_COMPONENT(CharacterMover)
 public:
  float radius = 0.35f;
  float height = 1.8f;
  float stepHeight = 0.35f;
  float slopeLimit = 45.0f;  // degrees

  // Moves with `velocity` (m/s) for this frame; the mover applies gravity and the frame time itself.
  void Move(Vec3 velocity);
  bool isGrounded() const;
};

void RegisterVehicleClasses();

}  // namespace ds
