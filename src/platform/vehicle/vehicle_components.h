#pragma once
// The vehicle controller as components: the player's car, its on-screen control schemes, the driving camera and
// the walker's character mover.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/camera_view_rule.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/drive_input.h"

namespace ds {

class Rigidbody;
class AudioSource;
class VehicleModel;
class CapsuleMover;

// A drivable car. Put it on the car's root object beside a Rigidbody (the chassis: mass from the car model) and a
// BoxCollider; the wheels and indicator lamps are visual children. Reads the player's input every frame when it is
// the active player vehicle: the driving axes and the actions (handbrake, indicators, hazard lights, horn) from
// whatever is bound to them, and the active mobile control scheme. A turn indicator cancels
// itself once the car has turned that way and the steering comes back, as a real stalk does; a lane change
// (a small turn and back) leaves it on.
//
// The car's body is its model's chassis on four raycast wheels; the Rigidbody fronts it (FreezeAll, release,
// velocity) and the BoxCollider beside it makes no body of its own. The object's origin is on the ground between
// the axles, as in the car meshes. Sounds: "IndicatorTick" on each blink, "Engine" looped with its pitch by rpm,
// "Horn" while sounded, scaled by the stored float `volumeKey` when one is named (the engine also by
// `engineVolumeKey`).
class VehicleController : public Component, public PhysicsStepper {
  DS_COMPONENT(VehicleController)
 public:
  std::string model = "hatchback";  // a car model name of the mesh library
  bool isPlayer = true;
  std::vector<ObjectRef> wheels;  // FL, FR, RL, RR visuals, turned and spun to match the wheels
  ObjectRef indicatorLeft;        // lamp objects shown and hidden as the indicators blink
  ObjectRef indicatorRight;
  ObjectRef brakeLights;        // shown while the brakes are applied
  ObjectRef reverseLights;      // shown while reverse is engaged
  std::string volumeKey;        // stored float 0..1 that scales the car's sounds; empty: full volume
  std::string engineVolumeKey;  // stored float 0..1 that scales the engine on top of that; empty: full
  float indicatorVolume = 0.6f;
  float engineVolume = 0.3f;

  // The active (shown, enabled) player vehicle; nullptr when none.
  static VehicleController* ActivePlayer(World& world);
  // Indicator state: 0 off, 1 right, 2 left, 3 all (hazard lights).
  int indicatorState() const;
  void SetIndicatorState(int state);
  // Whether the indicator lamps that are on are lit at this point of their blink.
  bool indicatorLampLit() const;
  // The stalk and the hazard button: switching on what is on turns it off.
  void ToggleLeftIndicator();
  void ToggleRightIndicator();
  void ToggleHazardLights();
  void SoundHorn();
  // Knocks the car back off what it hit: the speed into `away` (a unit vector pointing out of the obstacle) turns
  // round into a small rebound, and the drive is cut for a moment so a held throttle does not pin it there.
  void Recoil(Vec3 away);
  // Degrees the car has turned towards the indicator that is on since it went on.
  float turnSinceIndicating() const { return turnDegrees_; }
  bool brakeLightsOn() const { return braking_; }
  float speedKmh() const;
  int gear() const;  // -1 reverse, 1.. forward
  float rpm() const;
  Rigidbody* body() const;
  // The car's dynamics; null until the controller is enabled in a world with physics.
  VehicleModel* vehicle() const { return model_.get(); }
  // The input the car drives with this frame (keyboard, axes and mobile controls merged).
  const DriveInput& input() const { return input_; }

  VehicleController();
  ~VehicleController() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  void PrePhysicsStep() override;

 private:
  void Build();
  void ShowWheels();
  void ShowLamps();
  void PlaySounds();
  void ReadIndicators(const Input& in);
  void CancelIndicatorAfterTurn();
  float Volume() const;
  float StoredVolume(const std::string& key) const;  // the stored float under `key`, 0..1; 1 for no key

  std::unique_ptr<VehicleModel> model_;
  DriveInput input_;
  bool stepped_ = false;  // the wheels have been through a step, so their hubs are known
  bool lampWasOn_ = false;
  Ref<AudioSource> tick_;
  Ref<AudioSource> engine_;
  Ref<AudioSource> horn_;
  float recoilLeft_ = 0.0f;  // seconds the drive stays cut after a recoil
  bool braking_ = false;
  int trackedIndicator_ = 0;  // the indicator state the turn below is measured for
  float turnDegrees_ = 0.0f;
  float lastHeading_ = 0.0f;  // degrees, the car's heading at the previous frame
  // Mirrors for the console.
  float speedShown_ = 0.0f;
  int gearShown_ = 1;
  float rpmShown_ = 0.0f;
  int indicatorShown_ = 0;
};

// The on-screen controls of the four mobile schemes: 0 touch-screen buttons, 1 tilt, 2 steering wheel, 3 joystick.
// Each scheme's widgets are a child group of this object; only the active scheme's group is shown. In a group, by
// child name: "Gas", "Brake" and "Handbrake" buttons (held while pressed), "SteerLeft"/"SteerRight" buttons
// (scheme 0), "TiltIndicator" (scheme 1, an image turned with the emulated tilt: the pointer's x across the screen
// or the A/D keys), "Wheel" (scheme 2, an image dragged round by the pointer that springs back) and "Base" with its
// child "Knob" (scheme 3, the knob follows the pointer within the base). Turned images rotate about Z by minus the
// turn, so a positive (clockwise) steer draws clockwise on the y-down canvas.
class MobileControls : public Component {
  DS_COMPONENT(MobileControls)
 public:
  ObjectRef touchButtons;
  ObjectRef tilt;
  ObjectRef steeringWheel;
  ObjectRef joystick;
  int scheme = 2;  // the first-run scheme: the steering wheel

  // Makes `scheme` the active on-screen control; a value outside 0..3 changes nothing.
  static void SetMobileControlScheme(World& world, int scheme);
  // The scheme of the scene's controls; -1 when there are none.
  static int activeScheme(World& world);
  // What the active controls ask of the car; all zero when none are shown.
  static DriveInput Output(World& world);
  const ControlSchemes& schemes() const { return schemes_; }

  void Awake() override;
  void Update() override;

 private:
  void Apply(int newScheme);
  GameObject* Group(int index) const;
  GameObject* Widget(std::string_view name) const;
  bool Held(std::string_view name) const;
  void UpdateTilt(float dt);
  void UpdateWheel();
  void UpdateJoystick();

  ControlSchemes schemes_;
  DriveInput output_;
  float tiltDegrees_ = 0.0f;
  Vec2 lastPointer_{0.0f};
  bool pointerTilts_ = false;  // the pointer has moved since the tilt scheme was shown
  bool wheelWasHeld_ = false;
};

// The course camera: views 0 chase (third person), 1 bonnet, 2 top-down parking view. Follows the active player.
class DrivingCamera : public Component {
  DS_COMPONENT(DrivingCamera)
 public:
  int viewCounter = 0;
  float chaseDistance = 6.5f;    // metres behind the car
  float chaseHeight = 2.4f;      // metres above the car's origin
  float followSharpness = 6.0f;  // 1/s: how fast the chase view catches up with the car
  float topHeight = 16.0f;       // metres above the car in the parking view
  // Reduced motion, for players the moving view makes unwell: no shakes, the chase view held close behind the car
  // (`steadySharpness`), and the bonnet view's horizon kept level instead of rolling and pitching with the body.
  bool steady = false;
  float steadySharpness = 14.0f;

  // Moves to the next view; when the world's CameraViewRule answers true, returns to view 0 instead (and sets the
  // counter to 0).
  void ChangeView();
  // A short jolt of the view that dies away (a hit); `strength` 1 is a firm knock. None while steady.
  void Shake(float strength);
  static constexpr int kViewCount = 3;

  void Update() override;
  void LateUpdate() override;

 private:
  void Follow(const VehicleController& car, float dt);
  void ApplyShake(float dt);

  bool snap_ = true;  // jump to the view instead of easing in (first frame, view change)
  Vec3 smoothedPosition_{0.0f};
  float shakeLeft_ = 0.0f;  // seconds of the jolt still to run
  float shakeStrength_ = 0.0f;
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

  CharacterMover();
  ~CharacterMover() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<CapsuleMover> mover_;
  Vec3 placed_{0.0f};  // where the mover last put the object; a different position is a teleport
  bool grounded_ = false;
};

void RegisterVehicleClasses();

}  // namespace ds
