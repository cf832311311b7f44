// DrivingCamera: the chase, bonnet and parking views of the course camera.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/mesh/car_model.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {
namespace {

constexpr float kLookAhead = 2.5f;     // metres ahead of the car the chase view looks at
constexpr float kLookHeight = 1.0f;    // ... and above its origin
constexpr float kCameraRadius = 0.3f;  // the sphere cast that keeps the chase camera out of walls
constexpr float kWallGap = 0.05f;      // metres kept from what the cast hit
constexpr float kBonnetPitch = -2.0f;  // degrees: the bonnet view looks slightly down the road
constexpr float kParkingBack = 0.35f;  // of the height, the parking view sits behind the car to see its nose
constexpr float kShakeSeconds = 0.35f;
constexpr float kShakeMetres = 0.12f;  // the largest sideways jolt of a shake of strength 1
constexpr float kShakeDegrees = 1.6f;  // ... and its largest roll

Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  const float length = glm::length(v);
  return length > 1.0e-4f ? v / length : Vec3(0, 0, -1);
}

}  // namespace

DS_DEFINE_COMPONENT(DrivingCamera)
void DrivingCamera::Describe(ClassBuilder<DrivingCamera>& c) {
  c.Field("viewCounter", &DrivingCamera::viewCounter)
      .Field("chaseDistance", &DrivingCamera::chaseDistance)
      .Field("chaseHeight", &DrivingCamera::chaseHeight)
      .Field("followSharpness", &DrivingCamera::followSharpness)
      .Field("topHeight", &DrivingCamera::topHeight)
      .Field("steady", &DrivingCamera::steady)
      .Field("steadySharpness", &DrivingCamera::steadySharpness)
      .Method("ChangeView", &DrivingCamera::ChangeView)
      .Method("Shake", &DrivingCamera::Shake);
}

void DrivingCamera::Shake(float strength) {
  if (steady || !std::isfinite(strength) || strength <= 0.0f) return;
  shakeStrength_ = std::min(std::max(shakeStrength_ * (shakeLeft_ / kShakeSeconds), 0.0f) + strength, 2.0f);
  shakeLeft_ = kShakeSeconds;
}

// Two quick waves on game time, so a run with a fixed frame time shakes the same every time.
void DrivingCamera::ApplyShake(float dt) {
  if (shakeLeft_ <= 0.0f) return;
  const float fade = shakeLeft_ / kShakeSeconds;
  const float amount = shakeStrength_ * fade * fade;
  const float t = static_cast<float>(world().time().time);
  Transform& view = transform();
  const Quat rotation = view.rotation();
  const Vec3 offset = rotation * Vec3(std::sin(t * 83.0f), 0.6f * std::sin(t * 61.0f + 1.0f), 0.0f);
  const Quat roll = glm::angleAxis(glm::radians(kShakeDegrees * amount * std::sin(t * 71.0f + 2.0f)), Vec3(0, 0, 1));
  view.SetPositionAndRotation(view.position() + offset * (kShakeMetres * amount), rotation * roll);
  shakeLeft_ -= std::isfinite(dt) ? std::max(dt, 0.0f) : kShakeSeconds;
}

void DrivingCamera::ChangeView() {
  snap_ = true;
  CameraViewRule* rule = world().Service<CameraViewRule>();
  if (rule && rule->ResetToFirstView(world())) {
    viewCounter = 0;
    return;
  }
  viewCounter = (std::clamp(viewCounter, 0, kViewCount - 1) + 1) % kViewCount;
}

void DrivingCamera::Update() {
  if (world().input().GetActionDown(Action::Camera)) ChangeView();
}

void DrivingCamera::LateUpdate() {
  if (viewCounter < 0 || viewCounter >= kViewCount) viewCounter = 0;
  const VehicleController* car = VehicleController::ActivePlayer(world());
  if (!car) return;
  Follow(*car, world().time().deltaTime);
  ApplyShake(world().time().deltaTime);
}

void DrivingCamera::Follow(const VehicleController& car, float dt) {
  // The car as it will be drawn: between its last two physics steps.
  const PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  Vec3 carPosition = car.transform().position();
  Quat carRotation = car.transform().rotation();
  if (Mat4 m; physics && physics->InterpolatedMatrix(car.gameObject(), physics->interpolationAlpha(), m)) {
    carPosition = Vec3(m[3]);
    carRotation =
        glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2]))));
  }
  const Vec3 forward = Flat(carRotation * Vec3(0, 0, -1));
  const Vec3 up(0, 1, 0);

  if (viewCounter == 1) {
    const Vec3 eye = HasCarModel(car.model) ? GetCarModelInfo(car.model).bonnetEye : Vec3(0.0f, 1.1f, -0.6f);
    const Quat heading = steady ? glm::quatLookAt(forward, up) : carRotation;
    transform().SetPositionAndRotation(carPosition + carRotation * eye,
                                       heading * glm::angleAxis(glm::radians(kBonnetPitch), Vec3(1, 0, 0)));
    snap_ = true;  // coming back to the chase view starts from behind the car, not from inside it
    return;
  }
  if (viewCounter == 2) {
    const Vec3 eye = carPosition + up * topHeight - forward * (topHeight * kParkingBack);
    transform().SetPositionAndRotation(eye, glm::quatLookAt(glm::normalize(carPosition - eye), forward));
    snap_ = true;
    return;
  }

  const Vec3 wanted = carPosition - forward * chaseDistance + up * chaseHeight;
  if (snap_ || !std::isfinite(dt)) {
    smoothedPosition_ = wanted;
    snap_ = false;
  } else {
    const float sharpness = steady ? steadySharpness : followSharpness;
    smoothedPosition_ += (wanted - smoothedPosition_) * (1.0f - std::exp(-std::max(0.0f, sharpness) * dt));
  }
  const Vec3 target = carPosition + up * kLookHeight + forward * kLookAhead;
  Vec3 eye = smoothedPosition_;
  if (physics) {
    // Pull the camera in front of walls between it and the car.
    const Vec3 pivot = carPosition + up * kLookHeight;
    QueryFilter filter;
    filter.mask = CollisionLayer::Solid & ~(CollisionLayer::Walker | CollisionLayer::Vehicle);
    const QueryHit hit = physics->physics().CastSphere(pivot, eye, kCameraRadius, filter);
    if (hit.hit) {
      const float along = glm::length(eye - pivot) * hit.fraction;
      eye = pivot + glm::normalize(eye - pivot) * std::max(0.0f, along - kWallGap);
    }
  }
  const Vec3 look = target - eye;
  if (glm::length(look) > 1.0e-4f) transform().SetPositionAndRotation(eye, glm::quatLookAt(glm::normalize(look), up));
}

}  // namespace ds
