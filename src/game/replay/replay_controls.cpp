/*
 * Connects the replay overlay and the viewer's camera to the ReplayPlayer. The button methods look
 * the player up through the world's ReplaySystem at each press and pass the request on. In the
 * other direction Refresh reads the player, writes the labels, icon and scrub bar, and ends by
 * letting PlaceCamera move the camera. Two flags tie these halves together: refreshing_ keeps the
 * bar's progress updates from being taken as seeks, and snap_ makes the next camera placement jump
 * instead of glide.
 */
#include "game/replay/replay_controls.h"

#include <cmath>
#include <cstdio>

#include "game/course/game_manager.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/widgets.h"

namespace ds {

Ref<ReplayControls> ReplayControls::instance;

DS_DEFINE_COMPONENT(ReplayControls)
void ReplayControls::Describe(ClassBuilder<ReplayControls>& c) {
  c.Instance(&ReplayControls::instance)
      .Field("overlay", &ReplayControls::overlay)
      .Field("camera", &ReplayControls::camera)
      .Field("dragArea", &ReplayControls::dragArea)
      .Field("playLabel", &ReplayControls::playLabel)
      .Field("playIcon", &ReplayControls::playIcon)
      .Field("speedLabel", &ReplayControls::speedLabel)
      .Field("cameraLabel", &ReplayControls::cameraLabel)
      .Field("timeLabel", &ReplayControls::timeLabel)
      .Field("statusLabel", &ReplayControls::statusLabel)
      .Field("scrubber", &ReplayControls::scrubber)
      .Field("chaseDistance", &ReplayControls::chaseDistance)
      .Field("chaseHeight", &ReplayControls::chaseHeight)
      .Field("orbitDistance", &ReplayControls::orbitDistance)
      .Field("orbitDegreesPerSecond", &ReplayControls::orbitDegreesPerSecond)
      .Field("orbitDegreesPerPixel", &ReplayControls::orbitDegreesPerPixel)
      .Method("PlayPause", &ReplayControls::PlayPause)
      .Method("Slower", &ReplayControls::Slower)
      .Method("Faster", &ReplayControls::Faster)
      .Method("ToggleCamera", &ReplayControls::ToggleCamera)
      .Method("BackToStart", &ReplayControls::BackToStart)
      .Method("ExitReplay", &ReplayControls::ExitReplay)
      .Method("Scrub", &ReplayControls::Scrub)
      .Method("WatchLastDrive", &ReplayControls::WatchLastDrive);
}

namespace {

// Height above the car's origin of the point the camera looks at and turns about.
constexpr float kLookHeight = 1.1f;
// The camera is swept as a ball of this radius, so it stops short of a wall instead of touching
// it.
constexpr float kCameraRadius = 0.3f;
constexpr float kFollowSharpness = 5.0f;  // 1/s

std::string Clock(double seconds) {
  // Cut to whole tenths, not rounded: 83.47 s gives 834 tenths, shown as "1:23.4". A negative time
  // shows as 0:00.0.
  const int tenths = static_cast<int>(std::max(0.0, seconds) * 10.0);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

void SetLabel(const Ref<Text>& label, const std::string& text) {
  // Refresh calls this for every shown frame, so a text that has not changed is not assigned
  // again.
  if (Text* t = label.get(); t && t->text != text) t->text = text;
}

}  // namespace

void ReplayControls::Awake() {
  instance = this;
  world().DontDestroyOnLoad(gameObject());
  // Hidden until SetShown(true); the overlay and the camera start switched off together.
  SetShown(false);
}

// Null when the world has no replay system, so callers test the result.
ReplayPlayer* ReplayControls::Player() const {
  ReplaySystem* replays = FindReplays(world());
  return replays ? &replays->player() : nullptr;
}

void ReplayControls::PlayPause() {
  // Only a playing replay is asked to pause; in any other state the button asks to play.
  if (ReplayPlayer* p = Player()) p->SetPaused(p->state() == ReplayPlayer::State::Playing);
}

void ReplayControls::Slower() {
  if (ReplayPlayer* p = Player()) p->StepSpeed(-1);
}

void ReplayControls::Faster() {
  if (ReplayPlayer* p = Player()) p->StepSpeed(1);
}

void ReplayControls::ToggleCamera() {
  if (ReplayPlayer* p = Player())
    p->SetCamera(p->camera() == ReplayPlayer::CameraMode::Chase ? ReplayPlayer::CameraMode::Free
                                                                : ReplayPlayer::CameraMode::Chase);
  // The chase and free positions can lie far apart, so the camera jumps to the new one rather than
  // sweeping through the scene.
  snap_ = true;
}

void ReplayControls::BackToStart() {
  if (ReplayPlayer* p = Player()) p->Seek(0);
  snap_ = true;
}

void ReplayControls::ExitReplay() {
  if (ReplayPlayer* p = Player()) p->Exit();
}

void ReplayControls::Scrub() {
  ReplayPlayer* p = Player();
  const Slider* s = scrubber.get();
  // Refresh moves the bar to show progress. Without the refreshing_ test that change could come
  // back here as a seek.
  if (refreshing_ || !p || !s) return;
  // The bar's 0 to 1 is scaled to frames and rounded: 0.25 of 1000 frames seeks to frame 250.
  p->Seek(static_cast<uint32_t>(std::lround(s->normalizedValue() * p->length())));
  snap_ = true;
}

void ReplayControls::WatchLastDrive() {
  ReplaySystem* replays = FindReplays(world());
  std::string error;
  if (!replays || !replays->Watch(replays->lastDrive(), error)) LogError("replay: " + error);
  snap_ = true;
}

void ReplayControls::SetShown(bool shown) {
  overlay.SetActive(shown);
  camera.SetActive(shown);
  snap_ = true;
  // Forgets a drag cut off by hiding the overlay, so the next one does not measure from the old
  // pointer position.
  dragging_ = false;
}

void ReplayControls::Refresh(const ReplayPlayer& player, const InputFrame& live, float dt) {
  using State = ReplayPlayer::State;
  const bool playing = player.state() == State::Playing;
  SetLabel(playLabel, playing ? "PAUSE" : "PLAY");
  if (Image* icon = playIcon.get()) icon->sprite = SpriteRef{Name(playing ? "pause" : "play")};
  char speed[16];
  // Speeds below 1 keep up to two significant digits (0.25×, 0.5×); from 1 upwards they show as
  // whole numbers (2×).
  std::snprintf(speed, sizeof speed, player.speed() < 1.0f ? "%.2g×" : "%.0f×", player.speed());
  SetLabel(speedLabel, speed);
  SetLabel(cameraLabel, player.camera() == ReplayPlayer::CameraMode::Chase ? "CHASE" : "FREE");
  SetLabel(timeLabel, Clock(player.playedSeconds()) + " / " + Clock(player.durationSeconds()));
  std::string status = player.state() == State::Ended    ? "End of the drive"
                       : player.state() == State::Paused ? "Paused"
                                                         : "";
  // Replaces "Paused" and "End of the drive", because a playback out of step no longer shows the
  // recorded drive.
  if (!player.inStep()) status = "Out of step with the recording after frame " + std::to_string(player.outOfStepAt());
  SetLabel(statusLabel, status);
  // A replay of length 0 leaves the bar alone, which avoids a division by zero.
  if (Slider* s = scrubber.get(); s && player.length() > 0) {
    refreshing_ = true;
    s->value = static_cast<float>(player.frame()) / static_cast<float>(player.length());
    refreshing_ = false;
  }
  PlaceCamera(player, live, dt);
}

void ReplayControls::PlaceCamera(const ReplayPlayer& player, const InputFrame& live, float dt) {
  GameObject* eye = camera.get();
  const GameManager* gm = GameManager::instance.get();
  const Rigidbody* body = gm ? gm->vehicleBody.get() : nullptr;
  // Without a car or a camera nothing is placed, and snap_ stays set for the first frame that has
  // both.
  if (!eye || !body) return;
  // The car as it is drawn: between its last two physics steps.
  const GameObject& car = body->gameObject();
  Vec3 carPosition = car.transform().position();
  Quat carRotation = car.transform().rotation();
  const PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (Mat4 m; physics && physics->InterpolatedMatrix(car, physics->interpolationAlpha(), m)) {
    // The matrix holds the position in its fourth column. Normalising the other three removes any
    // scale, which quat_cast needs to give a true rotation.
    carPosition = Vec3(m[3]);
    carRotation =
        glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2]))));
  }
  const Vec3 up(0, 1, 0);
  const Vec3 pivot = carPosition + up * kLookHeight;
  Vec3 wanted;
  if (player.camera() == ReplayPlayer::CameraMode::Chase) {
    Vec3 forward = carRotation * Vec3(0, 0, -1);
    // Flattened so that the camera does not dip and rise with the car's nose on ramps. A car
    // pointing straight up or down leaves almost no length to normalise, so a fixed direction
    // stands in.
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, -1);
    wanted = carPosition - forward * chaseDistance + up * chaseHeight;
  } else {
    // Keys turn it (A/D round the car, W/S up and down); dragging on the screen does too.
    const auto held = [&](Key k) { return live.keysDown.Has(k); };
    // Opposite keys cancel out. At 90 degrees per second, holding D for half a second turns the
    // camera 45 degrees.
    yaw_ += ((held(Key::D) || held(Key::Right) ? 1.0f : 0.0f) - (held(Key::A) || held(Key::Left) ? 1.0f : 0.0f)) *
            orbitDegreesPerSecond * dt;
    pitch_ += ((held(Key::W) ? 1.0f : 0.0f) - (held(Key::S) ? 1.0f : 0.0f)) * orbitDegreesPerSecond * dt;
    if (const PointerTarget* area = dragArea.get(); area && area->held) {
      // The first frame of a drag only notes where the pointer is, as there is nothing to measure
      // from yet. After that, 40 pixels at 0.25 degrees each turn the view 10 degrees.
      if (dragging_) {
        yaw_ -= (area->pointer.x - lastDrag_.x) * orbitDegreesPerPixel;
        pitch_ += (area->pointer.y - lastDrag_.y) * orbitDegreesPerPixel;
      }
      lastDrag_ = area->pointer;
      dragging_ = true;
    } else {
      dragging_ = false;
    }
    // Stays below 90 degrees because a view straight down would be parallel to `up` and leave
    // quatLookAt without a sideways direction. The lower limit keeps the camera above the pivot.
    pitch_ = std::clamp(pitch_, 5.0f, 85.0f);
    const float yaw = glm::radians(yaw_), pitch = glm::radians(pitch_);
    // Spherical coordinates about the pivot: yaw 0, pitch 25 and distance 10 put the camera about
    // 4.2 above it and 9.1 along +Z.
    wanted =
        pivot + orbitDistance * Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  }
  if (snap_ || !std::isfinite(dt)) {
    smoothed_ = wanted;
    snap_ = false;
  } else {
    // Exponential approach, so the pace does not depend on the frame rate. At 1/60 s a frame
    // closes about 8% of the gap, and after 0.2 s some 37% of it is left. A dt of zero or less
    // moves nothing.
    smoothed_ += (wanted - smoothed_) * (1.0f - std::exp(-kFollowSharpness * std::max(dt, 0.0f)));
  }
  // Only this copy is pulled in by walls. smoothed_ keeps its own path, so a wall does not disturb
  // the smoothing.
  Vec3 at = smoothed_;
  if (physics) {
    // In front of the walls between it and the car, so car parks stay in view.
    QueryFilter filter;
    // Walkers and vehicles are left out; otherwise the car around the pivot could itself block the
    // sweep.
    filter.mask = CollisionLayer::Solid & ~(CollisionLayer::Walker | CollisionLayer::Vehicle);
    const QueryHit hit = physics->physics().CastSphere(pivot, at, kCameraRadius, filter);
    // Stops 5% of the way short of the contact: a hit at 0.5 puts the camera at 0.45. The max
    // keeps a hit close to the pivot from landing behind it.
    if (hit.hit) at = pivot + (at - pivot) * std::max(0.0f, hit.fraction - 0.05f);
  }
  const Vec3 look = pivot - at;
  // When the camera ends up on the pivot there is no direction to look in, so it keeps its last
  // placement.
  if (glm::length(look) > 1e-4f) eye->transform().SetPositionAndRotation(at, glm::quatLookAt(glm::normalize(look), up));
}

}  // namespace ds
