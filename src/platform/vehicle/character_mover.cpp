// CharacterMover: the walker's capsule mover as a component; the object's origin is at the feet.
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_mover.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds {

DS_DEFINE_COMPONENT(CharacterMover)
void CharacterMover::Describe(ClassBuilder<CharacterMover>& c) {
  c.Field("radius", &CharacterMover::radius)
      .Field("height", &CharacterMover::height)
      .Field("stepHeight", &CharacterMover::stepHeight)
      .Field("slopeLimit", &CharacterMover::slopeLimit)
      .Field("grounded", [](CharacterMover& m) -> bool& { return m.grounded_; })
      .Method("Move", &CharacterMover::Move);
}

CharacterMover::CharacterMover() = default;
CharacterMover::~CharacterMover() = default;

// The mover is made on the first enable that finds a physics system and kept from then on. The
// size, step and slope fields are read only at that point, so changing them later does not reach
// an existing mover.
void CharacterMover::OnEnable() {
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!physics) return;
  if (mover_) {
    physics->physics().SetEnabled(mover_->Body(), true);
    return;  // a move made while hidden is picked up by the next Move
  }
  CapsuleMoverDef def;
  def.feet = transform().position();
  def.radius = radius;
  def.height = height;
  def.stepHeight = stepHeight;
  def.slopeLimitDegrees = slopeLimit;
  def.userData = PhysicsSystem::UserDataOf(gameObject());
  std::string error;
  mover_ = CapsuleMover::Create(physics->physics(), def, &error);
  // Without a mover, Move does nothing and isGrounded is false; the next enable tries again.
  if (!mover_) {
    LogError(gameObject().path() + ": CharacterMover: " + error);
    return;
  }
  placed_ = transform().position();
}

// Only takes the body out of the simulation; the mover survives until OnDestroy.
void CharacterMover::OnDisable() {
  if (!mover_) return;
  if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) physics->physics().SetEnabled(mover_->Body(), false);
}

void CharacterMover::OnDestroy() { mover_.reset(); }

void CharacterMover::Move(Vec3 velocity) {
  if (!mover_ || !isActiveAndEnabled()) return;
  const Vec3 here = transform().position();
  // Exact comparison works because placed_ is read back from the transform after each write, so
  // rounding in SetPosition is not mistaken for a teleport.
  if (here != placed_) mover_->Teleport(here);  // game code put the walker somewhere
  mover_->Move(velocity, world().time().deltaTime);
  transform().SetPosition(mover_->Feet());
  placed_ = transform().position();
  // A copy for the reflected field, fresh as of the last Move, while isGrounded asks the mover
  // itself.
  grounded_ = mover_->IsGrounded();
}

bool CharacterMover::isGrounded() const { return mover_ && mover_->IsGrounded(); }

}  // namespace ds
