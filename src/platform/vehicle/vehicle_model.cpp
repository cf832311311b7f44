/*
 * Drives a dynamic chassis body on four wheels in a PhysicsWorld. Create validates the definition
 * and makes the body, then the wheels; the finished model owns the body and destroys it. SetInput
 * only stores the pedals and steering, and FixedUpdate, run once per physics step, turns them into
 * a gear choice, wheel controls and body forces. It reads the car's state once into a Frame that
 * the later stages share. The steering angle and wheel spin it leaves behind are what WheelPose
 * draws from.
 */
#include "platform/vehicle/vehicle_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

namespace ds {
namespace {

constexpr float kStandstillSpeed = 0.5f;  // m/s below which the car counts as stopped
constexpr float kDirectionDelay = 0.25f;  // seconds a pedal is held at rest before the direction changes
constexpr float kRollingSpeed = 0.5f;     // m/s over which rolling resistance builds up, so it never reverses the car
constexpr glm::vec3 kForward{0.0f, 0.0f, -1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

bool IsFront(int wheel) { return wheel == kFrontLeft || wheel == kFrontRight; }

// For front or rear drive the wheel is driven when its end of the car matches the drivetrain's.
bool IsDriven(Drivetrain drivetrain, int wheel) {
  return drivetrain == Drivetrain::All || IsFront(wheel) == (drivetrain == Drivetrain::Front);
}

}  // namespace

// The car's state at the start of a step, read once.
struct VehicleModel::Frame {
  glm::vec3 velocity;
  glm::vec3 forward;
  glm::vec3 up;
  float speed;  // m/s along forward
  std::array<WheelState, kWheelCount> wheels;
  int wheelsOnGround;
  // Stays the zero vector while no wheel touches the ground.
  glm::vec3 groundNormal;  // mean over the wheels on the ground
};

std::unique_ptr<VehicleModel> VehicleModel::Create(PhysicsWorld& world, const VehicleDef& def, const Pose& pose,
                                                   uint64_t userData, std::string* error) {
  if (std::string problem = ValidateVehicleDef(def); !problem.empty()) {
    if (error != nullptr) *error = std::move(problem);
    return nullptr;
  }
  BodyDef chassis;
  chassis.type = BodyType::Dynamic;
  // The box as a hull around an off-centre origin puts the centre of mass low without a compound shape, whose
  // collision algorithm allocates on every step it touches something.
  chassis.shape.type = ShapeType::ConvexHull;
  // The eight corners of the box, shifted by the offset: with the defaults the hull reaches from
  // 0.2 m below the centre of mass to 0.8 m above it.
  for (const float x : {-1.0f, 1.0f}) {
    for (const float y : {-1.0f, 1.0f}) {
      for (const float z : {-1.0f, 1.0f}) {
        chassis.shape.points.push_back(def.chassisOffset + def.chassisHalfExtents * glm::vec3(x, y, z));
      }
    }
  }
  chassis.mass = def.mass;
  chassis.friction = 0.4f;
  chassis.restitution = 0.05f;
  chassis.pose = pose;
  chassis.layer = CollisionLayer::Vehicle;
  chassis.userData = userData;
  const BodyId body = world.CreateBody(chassis, error);
  if (body.IsNull()) return nullptr;

  std::array<WheelRig, kWheelCount> rigs;
  for (int i = 0; i < kWheelCount; ++i) {
    WheelRig& rig = rigs[i];
    rig.connection = def.wheelPositions[i];
    rig.radius = def.wheelRadius;
    rig.restLength = def.suspensionRestLength;
    rig.travel = def.suspensionTravel;
    rig.stiffness = def.suspensionStiffness;
    rig.dampingCompression = def.suspensionDampingCompression;
    rig.dampingRelaxation = def.suspensionDampingRelaxation;
    rig.grip = def.tyreGrip;
    rig.rollInfluence = def.rollInfluence;
    // Each spring may carry up to four times the car's weight, about 43 kN for 1100 kg at 9.81
    // m/s^2. The lower bound of 1 keeps the limit above zero in a world without gravity.
    rig.maxSuspensionForce = 4.0f * def.mass * std::max(1.0f, glm::length(world.Gravity()));
    rig.front = IsFront(i);
  }
  const VehicleId wheels = world.CreateVehicle(body, rigs, error);
  if (wheels.IsNull()) {
    // No model owns the body yet, so it has to be destroyed by hand here.
    world.DestroyBody(body);
    return nullptr;
  }
  return std::unique_ptr<VehicleModel>(new VehicleModel(world, def, body, wheels));
}

VehicleModel::VehicleModel(PhysicsWorld& world, const VehicleDef& def, BodyId body, VehicleId rig)
    : world_(world), def_(def), body_(body), rig_(rig) {
  powertrain_.Reset(def_);
}

VehicleModel::~VehicleModel() { world_.DestroyBody(body_); }

void VehicleModel::SetInput(const DriveInput& input) { input_ = SanitizeDriveInput(input); }

float VehicleModel::SpeedKmh() const {
  // The result is signed: negative when rolling backwards. Sideways sliding does not count.
  const glm::vec3 forward = world_.GetPose(body_).rotation * kForward;
  return glm::dot(world_.GetLinearVelocity(body_), forward) * 3.6f;
}

void VehicleModel::Teleport(const Pose& pose) {
  // If the world refuses the pose, the car keeps its speed, gear and steering as they were.
  if (!world_.SetPose(body_, pose)) return;
  world_.SetLinearVelocity(body_, glm::vec3(0.0f));
  world_.SetAngularVelocity(body_, glm::vec3(0.0f));
  powertrain_.Reset(def_);
  steer_ = 0.0f;
  directionTimer_ = 0.0f;
}

void VehicleModel::ChooseDirection(float speed, float dt) {
  const bool reverse = powertrain_.Gear() == Powertrain::kReverse;
  const bool asksOther =
      reverse ? input_.throttle > 0.0f && input_.brake == 0.0f : input_.brake > 0.0f && input_.throttle == 0.0f;
  // Pressing both pedals, letting go or moving at 0.5 m/s or more starts the wait again, so the
  // direction changes only after an unbroken 0.25 s at rest. With steps of 0.02 s that is the 13th
  // step.
  if (!asksOther || std::abs(speed) >= kStandstillSpeed) {
    directionTimer_ = 0.0f;
    return;
  }
  directionTimer_ += dt;
  if (directionTimer_ < kDirectionDelay) return;
  directionTimer_ = 0.0f;
  if (reverse) {
    powertrain_.SelectFirst();
  } else {
    powertrain_.SelectReverse();
  }
}

void VehicleModel::FixedUpdate() {
  const float dt = world_.FixedStep();
  // Advanced before the frozen test, so the indicators keep blinking on a frozen car.
  indicators_.Advance(dt);
  if (world_.IsFrozen(body_)) {
    powertrain_.Step(def_, 0.0f, 0.0f, dt);  // the engine idles
    // Drive and brake are zeroed but the front wheels keep their angle, so a frozen car does not
    // snap its steering straight.
    for (int i = 0; i < kWheelCount; ++i) world_.SetWheelControl(rig_, i, {0.0f, 0.0f, IsFront(i) ? steer_ : 0.0f});
    directionTimer_ = 0.0f;
    return;
  }

  Frame frame;
  const glm::quat rotation = world_.GetPose(body_).rotation;
  frame.velocity = world_.GetLinearVelocity(body_);
  frame.forward = rotation * kForward;
  frame.up = rotation * kUp;
  frame.speed = glm::dot(frame.velocity, frame.forward);
  frame.wheelsOnGround = 0;
  frame.groundNormal = glm::vec3(0.0f);
  for (int i = 0; i < kWheelCount; ++i) {
    frame.wheels[i] = world_.GetWheelState(rig_, i);
    if (frame.wheels[i].inContact) {
      ++frame.wheelsOnGround;
      frame.groundNormal += frame.wheels[i].contactNormal;
    }
  }
  // Guarded because normalising the zero sum of an airborne car would give NaN.
  if (frame.wheelsOnGround > 0) frame.groundNormal = glm::normalize(frame.groundNormal);

  // Forwards the brake pedal stops the car; in reverse it drives and the throttle stops.
  ChooseDirection(frame.speed, dt);
  // Read after ChooseDirection, so a change of direction swaps the pedals within the same step.
  const bool reverse = powertrain_.Gear() == Powertrain::kReverse;
  const float pedal = reverse ? input_.brake : input_.throttle;
  const float stop = reverse ? input_.throttle : input_.brake;
  // At rest with no drive pedal the car parks itself: full brakes below, and the slope pull
  // cancelled in ApplyBodyForces.
  const bool holding = std::abs(frame.speed) < kStandstillSpeed && pedal == 0.0f;
  const float drive = powertrain_.Step(def_, frame.speed, pedal, dt);

  // At 50 km/h with the defaults fade is 0.5 and the lock 35 - 0.5 * 27 = 21.5 degrees.
  const float fade = std::clamp(std::abs(frame.speed) * 3.6f / def_.steerFadeKmh, 0.0f, 1.0f);
  const float lock = glm::radians(def_.maxSteerDegrees + fade * (def_.highSpeedSteerDegrees - def_.maxSteerDegrees));
  const float turn = glm::radians(def_.steerRateDegrees) * dt;
  // A positive input steers right, but a positive angle about +Y turns left, hence the minus. The
  // clamp limits the change per step: at 150 degrees per second and 0.02 s, 3 degrees.
  steer_ += std::clamp(-input_.steer * lock - steer_, -turn, turn);

  const int drivenWheels = def_.drivetrain == Drivetrain::All ? 4 : 2;
  for (int i = 0; i < kWheelCount; ++i) {
    WheelControl control;
    control.driveForce = IsDriven(def_.drivetrain, i) ? drive / static_cast<float>(drivenWheels) : 0.0f;
    // stop is a fraction of the pedal; while holding it is replaced by full braking.
    control.brakeForce = (holding ? 1.0f : stop) * def_.brakeForce;
    control.steerAngle = IsFront(i) ? steer_ : 0.0f;
    if (!IsFront(i) && input_.handbrake) {
      // The stronger brake wins; the two do not add up. Rear grip falls from 1.2 to 0.6 with the
      // defaults.
      control.brakeForce = std::max(control.brakeForce, def_.handbrakeForce);
      control.grip = def_.tyreGrip * def_.handbrakeGrip;
    }
    world_.SetWheelControl(rig_, i, control);
    // Taken from the car's speed: 10 m/s on a 0.31 m wheel is about 32 rad/s. Wrapping at a full
    // turn keeps the angle small enough to stay precise.
    spin_[i] = std::fmod(spin_[i] + frame.speed / def_.wheelRadius * dt, 2.0f * std::numbers::pi_v<float>);
  }
  ApplyBodyForces(frame, holding);
}

void VehicleModel::ApplyBodyForces(const Frame& frame, bool holding) {
  const glm::vec3 gravity = world_.Gravity();
  const float speed = frame.speed;
  // Drag grows with the square of the speed against the motion, and downforce likewise along the
  // car's own down: at 30 m/s the defaults give 360 N and 900 N.
  glm::vec3 force = -def_.dragCoefficient * glm::length(frame.velocity) * frame.velocity -
                    frame.up * (def_.downforceCoefficient * speed * speed);
  if (frame.wheelsOnGround > 0 && !holding) {
    const float share = static_cast<float>(frame.wheelsOnGround) / static_cast<float>(kWheelCount);
    // The clamp fades the force out near rest: about 162 N for the default car at 9.81 m/s^2, but
    // half of that at 0.25 m/s. Each airborne wheel takes off a quarter.
    force -= frame.forward * (def_.rollingResistance * def_.mass * glm::length(gravity) * share *
                              std::clamp(speed / kRollingSpeed, -1.0f, 1.0f));
  }
  // Held at rest, the tyres take gravity's pull along the ground as static friction would, so nothing creeps.
  if (holding && frame.wheelsOnGround == kWheelCount) {
    const glm::vec3 along = gravity - frame.groundNormal * glm::dot(gravity, frame.groundNormal);
    // The hold works only where the tyres could grip: the slope's tangent may not exceed tyreGrip,
    // so 1.2 holds up to about 50 degrees. On anything steeper the car slides.
    if (glm::length(along) <= def_.tyreGrip * std::abs(glm::dot(gravity, frame.groundNormal))) {
      force -= def_.mass * along;
    }
  }
  world_.ApplyForce(body_, force);

  // Anti-roll bars: push up the side of an axle that is compressed more and down the other.
  const int axles[2][2] = {{kFrontLeft, kFrontRight}, {kRearLeft, kRearRight}};
  for (const auto& axle : axles) {
    const WheelState& left = frame.wheels[axle[0]];
    const WheelState& right = frame.wheels[axle[1]];
    const float compressionLeft = left.inContact ? def_.suspensionRestLength - left.suspensionLength : 0.0f;
    const float compressionRight = right.inContact ? def_.suspensionRestLength - right.suspensionLength : 0.0f;
    // A wheel in the air counts as uncompressed. Compressions of 0.08 m left and 0.03 m right give
    // 12000 * 0.05 = 600 N, up at the left hub and down at the right, so the pair rolls the body
    // without lifting it.
    const float push = def_.antiRollStiffness * (compressionLeft - compressionRight);
    if (push == 0.0f) continue;
    world_.ApplyForceAt(body_, frame.up * push, left.hub);
    world_.ApplyForceAt(body_, -frame.up * push, right.hub);
  }
}

Pose VehicleModel::WheelPose(int wheel) const {
  if (wheel < 0 || wheel >= kWheelCount) return {};
  const Pose chassis = world_.GetPose(body_);
  const float steer = IsFront(wheel) ? steer_ : 0.0f;
  // Rolling forwards (-Z) turns the top of the wheel forwards: a negative turn about +X.
  const glm::quat turn = glm::angleAxis(steer, kUp) * glm::angleAxis(-spin_[wheel], kRight);
  return {world_.GetWheelState(rig_, wheel).hub, chassis.rotation * turn};
}

}  // namespace ds
