// VehicleController: the player's car on the scene object: its dynamics, input, wheels, lamps and sounds.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/vehicle/car_vehicle_def.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds {
namespace {

constexpr float kEnginePitchIdle = 0.7f;  // engine loop pitch at idle; rises to idle + span at the redline
constexpr float kEnginePitchSpan = 1.1f;
constexpr float kPedalOn = 0.05f;            // a pedal pressed further than this counts as pressed (brake lamps)
constexpr float kCancelTurnDegrees = 60.0f;  // a turn this far the indicated way cancels the indicator ...
constexpr float kCentredSteer = 0.2f;        // ... once the steering is back within this of straight ahead
constexpr float kRestitution = 0.35f;        // of the speed into an obstacle that comes back out of it
constexpr float kMinRebound = 1.2f;          // m/s: every recoil moves the car off at least this fast
constexpr float kRecoilSeconds = 0.6f;       // the drive is cut this long after a recoil

// Heading in degrees about +Y: 0 faces -Z, 90 faces -X, so a left turn raises it.
float HeadingDegrees(const Quat& rotation) {
  // Only the level part of the nose direction counts, so pitching over a crest leaves the heading
  // alone. The result lies in -180..180 and jumps at straight backwards, which
  // CancelIndicatorAfterTurn has to allow for.
  const Vec3 forward = rotation * Vec3(0, 0, -1);
  return glm::degrees(std::atan2(-forward.x, -forward.z));
}

// `where` is the object's path and only serves the error line. An unknown model name still gives a
// drivable car, so Build needs no failure branch for it.
const CarModelInfo& SpecOrFallback(const std::string& model, const std::string& where) {
  if (HasCarModel(model)) return GetCarModelInfo(model);
  LogError(where + ": VehicleController: no car model named '" + model + "'; driving the hatchback");
  return GetCarModelInfo("hatchback");
}

// A source for one of the car's sounds; none (and one error line) when the world's audio has no such clip.
Ref<AudioSource> AddSource(GameObject& o, const char* clip, bool loop) {
  const AudioClipRef ref{Name(clip)};
  const AudioSystem* audio = o.world().GetSystem<AudioSystem>();
  if (!audio) return {};
  // The clip is looked up before the component is added, so a missing sound leaves no idle
  // AudioSource on the car. Callers get an empty Ref and must test it before playing. A world
  // without an audio system stays silent without an error line.
  if (!audio->FindClip(ref)) {
    LogError(o.path() + ": VehicleController: no sound named " + clip);
    return {};
  }
  AudioSource& s = o.AddComponent<AudioSource>();
  s.clip = ref;
  s.loop = loop;
  return Ref<AudioSource>(&s);
}

}  // namespace

DS_DEFINE_COMPONENT(VehicleController)
void VehicleController::Describe(ClassBuilder<VehicleController>& c) {
  // The four read-outs at the end bind to the mirror members because the real values are computed
  // from the model and have no field to refer to. Writing one from the console does not affect the
  // car: the next LateUpdate overwrites it.
  c.Field("model", &VehicleController::model)
      .Field("isPlayer", &VehicleController::isPlayer)
      .Field("wheels", &VehicleController::wheels)
      .Field("indicatorLeft", &VehicleController::indicatorLeft)
      .Field("indicatorRight", &VehicleController::indicatorRight)
      .Field("brakeLights", &VehicleController::brakeLights)
      .Field("reverseLights", &VehicleController::reverseLights)
      .Field("volumeKey", &VehicleController::volumeKey)
      .Field("engineVolumeKey", &VehicleController::engineVolumeKey)
      .Field("indicatorVolume", &VehicleController::indicatorVolume)
      .Field("engineVolume", &VehicleController::engineVolume)
      // Read-outs for the console, refreshed every frame.
      .Field("speedKmh", [](VehicleController& v) -> float& { return v.speedShown_; })
      .Field("gear", [](VehicleController& v) -> int& { return v.gearShown_; })
      .Field("rpm", [](VehicleController& v) -> float& { return v.rpmShown_; })
      .Field("indicatorState", [](VehicleController& v) -> int& { return v.indicatorShown_; })
      .Method("SetIndicatorState", &VehicleController::SetIndicatorState)
      .Method("ToggleLeftIndicator", &VehicleController::ToggleLeftIndicator)
      .Method("ToggleRightIndicator", &VehicleController::ToggleRightIndicator)
      .Method("ToggleHazardLights", &VehicleController::ToggleHazardLights)
      .Method("SoundHorn", &VehicleController::SoundHorn);
}

// Defined here rather than in the header, where VehicleModel is only forward declared: destroying
// the unique_ptr needs the complete type.
VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

VehicleController* VehicleController::ActivePlayer(World& world) {
  for (Component* c : world.ComponentsOfType(StaticClass())) {
    auto* car = static_cast<VehicleController*>(c);
    // With several enabled player cars, the first in the world's component order wins.
    if (car->isPlayer && car->isActiveAndEnabled()) return car;
  }
  return nullptr;
}

// ---- Lifecycle ------------------------------------------------------------------------------------------------------

void VehicleController::Build() {
  // Each early return here leaves `model_` null, so the next OnEnable tries again. The sounds are
  // added last, after the model exists, so a retry cannot add a second set.
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!physics) {
    LogError(gameObject().path() + ": VehicleController needs a world with physics");
    return;
  }
  const CarModelInfo& carInfo = SpecOrFallback(model, gameObject().path());
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
  if (!rb) rb = &gameObject().AddComponent<Rigidbody>();
  // The object's origin is on the ground but the body's is at the centre of mass. With a centre of
  // mass 0.5 m up, an upright car at y = 0 gets its body at y = 0.5. The offset is rotated first,
  // so a car placed on a slope starts right too.
  const Pose offset{{0.0f, CentreOfMassHeight(carInfo), 0.0f}, Quat(1, 0, 0, 0)};
  const Quat rotation = transform().rotation();
  const Pose start{transform().position() + rotation * offset.position, rotation};
  std::string error;
  model_ = VehicleModel::Create(physics->physics(), VehicleDefFromCarSpec(carInfo), start,
                                PhysicsSystem::UserDataOf(gameObject()), &error);
  if (!model_) {
    LogError(gameObject().path() + ": VehicleController: " + error);
    return;
  }
  rb->mass = carInfo.mass;
  // The callback captures `this` and lets a move of the Rigidbody go through
  // VehicleModel::Teleport, which also clears the speed, gear and steering. OnDestroy takes it
  // back before the model goes.
  rb->AdoptBody(model_->Body(), offset, [this](const Pose& pose) {
    if (model_) model_->Teleport(pose);
  });
  tick_ = AddSource(gameObject(), "IndicatorTick", false);
  engine_ = AddSource(gameObject(), "Engine", true);
  horn_ = AddSource(gameObject(), "Horn", false);
}

void VehicleController::OnEnable() {
  // The model survives disabling, so it is built only once, on the first enable that succeeds.
  if (!model_) Build();
  if (!model_) return;
  // Hub positions from before a disable may be stale, so the wheel visuals wait for a fresh step.
  stepped_ = false;
  if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) physics->AddStepper(*this);
}

void VehicleController::OnDisable() {
  // Both copies of the input are cleared, so a pedal held at the moment of disabling does not
  // drive the car in the first steps after it is enabled again.
  input_ = {};
  if (model_) model_->SetInput(input_);
  if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) physics->RemoveStepper(*this);
}

void VehicleController::OnDestroy() {
  Rigidbody* rb = body();
  // The Rigidbody has to let go before reset(), because the model's destructor destroys the body.
  // The comparison leaves a Rigidbody alone that has meanwhile adopted some other body.
  if (rb && model_ && rb->adoptedBody() == model_->Body()) rb->AdoptBody({}, {}, nullptr);
  model_.reset();
}

// ---- Input and steps ------------------------------------------------------------------------------------------------

void VehicleController::Update() {
  if (!model_) return;
  if (isPlayer) {
    Input& in = world().input();
    // Indicator keys are handled before CancelIndicatorAfterTurn runs below, so a newly switched
    // indicator starts measuring its turn in this same frame.
    ReadIndicators(in);
    if (in.GetActionDown(Action::Hazard)) ToggleHazardLights();
    if (in.GetActionDown(Action::Horn)) SoundHorn();
    const DriveInput keys =
        DriveInputFromAxes(in.GetAxis("Horizontal"), in.GetAxis("Vertical"), in.GetAction(Action::Handbrake));
    input_ = MergeDriveInputs(keys, MobileControls::Output(world()));
    in.SetReversing(gear() == -1);
  } else {
    input_ = {};
  }
  // This comes after the merge so that it overrides keys and mobile controls alike. Steering and
  // handbrake stay with the player; only the two pedals are cut, the brake too because it drives
  // the car in reverse.
  if (recoilLeft_ > 0.0f) {
    recoilLeft_ -= world().time().deltaTime;
    input_.throttle = input_.brake = 0.0f;
  }
  model_->SetInput(input_);
  CancelIndicatorAfterTurn();
}

// A press switches an indicator; with indicators held, one shines while its key is down and goes out on release.
void VehicleController::ReadIndicators(const Input& in) {
  const bool hold = in.tuning().holdIndicators;
  const auto side = [&](Action action, IndicatorState state, void (VehicleController::*toggle)()) {
    // In hold mode a release only puts out its own side. Hold left, press right, let go of left:
    // the state is Right by then, so the right indicator stays on until its own key comes up.
    if (in.GetActionDown(action)) {
      if (!hold) (this->*toggle)();
      else SetIndicatorState(static_cast<int>(state));
    } else if (hold && in.GetActionUp(action) && indicatorState() == static_cast<int>(state)) {
      SetIndicatorState(static_cast<int>(IndicatorState::Off));
    }
  };
  side(Action::IndicatorLeft, IndicatorState::Left, &VehicleController::ToggleLeftIndicator);
  side(Action::IndicatorRight, IndicatorState::Right, &VehicleController::ToggleRightIndicator);
}

void VehicleController::CancelIndicatorAfterTurn() {
  const int state = indicatorState();
  const float heading = HeadingDegrees(transform().rotation());
  // Any change of state, whether from a key, the console or the cancel below, restarts the
  // measurement here. Off and hazard lights are tracked too, so going from left to hazard and back
  // to left begins again at zero.
  if (state != trackedIndicator_) {
    trackedIndicator_ = state;
    turnDegrees_ = 0.0f;
    lastHeading_ = heading;
    return;
  }
  if (state != static_cast<int>(IndicatorState::Right) && state != static_cast<int>(IndicatorState::Left)) return;
  // The remainder takes the short way round the jump: from 179 to -179 the raw difference is -358,
  // which becomes +2 degrees.
  const float delta = std::remainder(heading - lastHeading_, 360.0f);
  lastHeading_ = heading;
  // Turns the other way count negative, so a lane change of 20 degrees out and 20 back ends near
  // zero. A left turn raises the heading, hence the flipped sign for right.
  turnDegrees_ += state == static_cast<int>(IndicatorState::Left) ? delta : -delta;
  // Both conditions are needed: at 60 degrees with the wheel still turned, the indicator stays on
  // until the steering comes back below 0.2.
  if (turnDegrees_ >= kCancelTurnDegrees && std::abs(input_.steer) < kCentredSteer) SetIndicatorState(0);
}

void VehicleController::PrePhysicsStep() {
  if (!model_) return;
  // The model's whole step runs here, including the indicator blink, so a disabled car, which is
  // no longer a stepper, also stops blinking.
  model_->FixedUpdate();
  stepped_ = true;
}

void VehicleController::LateUpdate() {
  if (!model_) return;
  ShowWheels();
  ShowLamps();
  PlaySounds();
  speedShown_ = speedKmh();
  gearShown_ = gear();
  rpmShown_ = rpm();
  indicatorShown_ = indicatorState();
}

// ---- Visuals and sounds ---------------------------------------------------------------------------------------------

void VehicleController::ShowWheels() {
  if (!stepped_) return;  // the hubs are known once the wheels have been through a step
  // A list shorter than four dresses only the first wheels, extra entries are ignored, and an
  // empty reference is skipped without shifting the others.
  const int n = std::min(static_cast<int>(wheels.size()), static_cast<int>(kWheelCount));
  for (int i = 0; i < n; ++i) {
    GameObject* wheel = wheels[i].get();
    if (!wheel) continue;
    const Pose pose = model_->WheelPose(i);
    wheel->transform().SetPositionAndRotation(pose.position, pose.rotation);
  }
}

void VehicleController::ShowLamps() {
  const Indicators& lights = model_->GetIndicators();
  const IndicatorState state = lights.State();
  const bool lit = lights.LampOn();
  indicatorLeft.SetActive(lit && (state == IndicatorState::Left || state == IndicatorState::All));
  indicatorRight.SetActive(lit && (state == IndicatorState::Right || state == IndicatorState::All));
  // Both edges of the blink tick, lamp on and lamp off. Switching the indicator off darkens the
  // lamp without a tick, because the state is already Off by then.
  if (lit != lampWasOn_ && state != IndicatorState::Off) {
    if (AudioSource* tick = tick_.get()) {
      tick->volume = indicatorVolume * Volume();
      tick->Play();
    }
  }
  lampWasOn_ = lit;
  // The brake pedal stops the car going forwards; in reverse the throttle does (see VehicleModel).
  const bool reverse = gear() == -1;
  // This mirrors the pedal swap in VehicleModel::FixedUpdate and must change along with it. The
  // handbrake alone does not light the brake lamps.
  braking_ = (reverse ? input_.throttle : input_.brake) > kPedalOn;
  brakeLights.SetActive(braking_);
  reverseLights.SetActive(reverse);
}

void VehicleController::PlaySounds() {
  AudioSource* engine = engine_.get();
  if (!engine) return;
  const Rigidbody* rb = body();
  // A frozen chassis or a car that is not the player's has a silent engine; the loop starts again
  // below once that ends.
  const bool running = isPlayer && !(rb && rb->isFrozen());
  if (!running) {
    if (engine->isPlaying()) engine->Stop();
    return;
  }
  // At 3250 of 6500 rpm revs is 0.5 and the pitch 0.7 + 1.1 * 0.5 = 1.25. The clamp keeps an
  // overrevving engine from going above 1.8.
  const float revs = std::clamp(model_->Rpm() / model_->Def().redlineRpm, 0.0f, 1.0f);
  engine->pitch = kEnginePitchIdle + kEnginePitchSpan * revs;
  // Off the throttle the engine keeps 60% of its loudness: with the default 0.3 and full stored
  // volumes that is 0.18, rising to 0.3 at full throttle.
  engine->volume = engineVolume * Volume() * StoredVolume(engineVolumeKey) * (0.6f + 0.4f * input_.throttle);
  if (!engine->isPlaying()) engine->Play();
}

float VehicleController::Volume() const { return StoredVolume(volumeKey); }

float VehicleController::StoredVolume(const std::string& key) const {
  if (key.empty()) return 1.0f;
  const PrefsStore* prefs = world().Service<PrefsStore>();
  const float v = prefs ? prefs->GetFloat(key, 1.0f) : 1.0f;
  // The finite test has to come first, since clamping a NaN gives NaN back. An unreadable volume
  // counts as full, like a missing one.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// ---- Read-outs and indicators ---------------------------------------------------------------------------------------

int VehicleController::indicatorState() const { return model_ ? static_cast<int>(model_->GetIndicators().State()) : 0; }

bool VehicleController::indicatorLampLit() const { return model_ && model_->GetIndicators().LampOn(); }

void VehicleController::SetIndicatorState(int state) {
  // The indicator state lives in the model, so this call and the three toggles below are dropped
  // while there is none.
  if (model_) model_->GetIndicators().Set(state);
}

void VehicleController::ToggleLeftIndicator() {
  if (model_) model_->GetIndicators().Toggle(IndicatorState::Left);
}

void VehicleController::ToggleRightIndicator() {
  if (model_) model_->GetIndicators().Toggle(IndicatorState::Right);
}

void VehicleController::ToggleHazardLights() {
  if (model_) model_->GetIndicators().Toggle(IndicatorState::All);
}

void VehicleController::SoundHorn() {
  AudioSource* horn = horn_.get();
  // A press while the horn still sounds is ignored instead of restarting the clip, so the volume
  // is read once per sounding.
  if (!horn || horn->isPlaying()) return;
  horn->volume = Volume();
  horn->Play();
}

void VehicleController::Recoil(Vec3 away) {
  Rigidbody* rb = body();
  // Only the level direction counts, so a hit cannot throw the car upwards. A vector that is then
  // too short to normalise, or not finite, is refused before it can reach the body's velocity.
  away.y = 0.0f;
  if (!rb || !model_ || !std::isfinite(glm::dot(away, away)) || glm::length(away) < 1.0e-4f) return;
  away = glm::normalize(away);
  Vec3 v = rb->velocity();
  const float into = -glm::dot(v, away);
  // Hitting a wall at 10 m/s adds 13.5 m/s outwards and leaves 3.5 m/s away from it. Speed along
  // the wall is untouched.
  if (into > 0.0f) v += away * (into * (1.0f + kRestitution));
  const float out = glm::dot(v, away);
  // At 2 m/s the rebound would be just 0.7 m/s, so it is raised to 1.2. This also moves off a car
  // that was standing still against the obstacle.
  if (out < kMinRebound) v += away * (kMinRebound - out);
  rb->SetVelocity(v);
  recoilLeft_ = kRecoilSeconds;
}

// The sign is dropped for display; gear() tells whether the car is in reverse.
float VehicleController::speedKmh() const { return model_ ? std::abs(model_->SpeedKmh()) : 0.0f; }

int VehicleController::gear() const { return model_ ? model_->Gear() : 1; }

float VehicleController::rpm() const { return model_ ? model_->Rpm() : 0.0f; }

Rigidbody* VehicleController::body() const { return gameObject().GetComponent<Rigidbody>(); }

}  // namespace ds
