#include "game/replay/replay_recorder.h"

#include <algorithm>

#include "game/course/game_manager.h"
#include "game/replay/course_progress.h"
#include "game/replay/world_hash.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "game/traffic/traffic_density.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

constexpr int kCourseScene = 2;
// Room for a few minutes of frames, so a drive does not reallocate while it is driven.
constexpr size_t kFramesReserved = 16384;
constexpr size_t kGhostReserved = 2048;

// Whether the widget belongs to the active scene (the course's), not to a keep-alive overlay (ads, the replay's own).
bool InScene(const Component& widget) {
  const GameObject* root = &widget.gameObject();
  while (root->parent()) root = root->parent();
  for (const auto& r : widget.world().sceneRoots())
    if (r.get() == root) return true;
  return false;
}

}  // namespace

ReplayRecorder::ReplayRecorder(World& world, std::string gameVersion, uint64_t contentHash)
    : world_(world), gameVersion_(std::move(gameVersion)), contentHash_(contentHash) {}

void ReplayRecorder::SceneSwitched(int index) {
  if (recording_) {
    // The switch's own frame, already taken at its start, belongs to the next scene.
    if (world_.inFrame() && !drive_.frames.empty()) {
      drive_.events.resize(drive_.frames.back().firstEvent);
      drive_.frames.pop_back();
    }
    Finish(DriveOutcome::Left);
  }
  if (index == kCourseScene && enabled_ && FindChapter(SharedMenuFields(world_).modeNo)) Begin();
}

void ReplayRecorder::Begin() {
  drive_ = Replay{};
  drive_.frames.reserve(kFramesReserved);
  drive_.ghost.reserve(kGhostReserved);
  drive_.checks.reserve(kFramesReserved / kCheckEveryFrames);
  widgetIndex_.clear();
  eventsBefore_ = 0;
  lastHits_ = 0;
  lastElapsed_ = 0.0f;

  ReplayHeader& h = drive_.header;
  h.gameVersion = gameVersion_;
  h.contentHash = contentHash_;
  const MenuSharedFields& shared = SharedMenuFields(world_);
  h.modeNo = shared.modeNo;
  h.levelNo = shared.levelNo;
  if (const PrefsStore* prefs = world_.Service<PrefsStore>()) {
    const auto index = [](int v) { return std::clamp(v, -kMaxStoredIndex, kMaxStoredIndex); };
    h.car = index(prefs->GetInt(keys::kActiveCar));
    h.paint = index(prefs->GetInt(keys::CurrentPaint(h.car + 1)));
    h.rim = index(prefs->GetInt(keys::RimModelCurrent(h.car + 1)));
    h.scheme = index(prefs->GetInt(keys::kController));
    h.coins = prefs->GetInt(keys::kCoins);
    h.unlock = prefs->GetInt(FindChapter(h.modeNo)->counterKey);
    h.traffic = static_cast<int>(ReadTrafficDensity(*prefs));
  }
  // The course's random numbers start from a seed of their own, so a replay can start them the same way.
  h.seed = world_.random().Next();
  world_.random().Seed(h.seed);
  recording_ = true;
  if (world_.inFrame()) {
    // The course came in at the start of this frame: the frame is its first.
    h.smoothedAxes = lastSmooth_;
    drive_.frames.push_back({lastDt_, lastInput_, 0, 0});
  } else {
    h.loadedBetweenFrames = true;  // the next frame is its first
  }
}

void ReplayRecorder::FrameInput(double dt, const InputFrame& frame) {
  lastDt_ = dt;
  lastInput_ = frame;
  lastSmooth_ = world_.input().smoothedAxes();
  if (!recording_) return;
  if (drive_.frames.empty()) drive_.header.smoothedAxes = lastSmooth_;
  const auto events = static_cast<uint32_t>(drive_.events.size());
  drive_.frames.push_back({dt, frame, eventsBefore_, events - eventsBefore_});
  eventsBefore_ = events;
}

void ReplayRecorder::WidgetChanged(const Component& widget, ReplayEvent event) {
  if (!recording_ || world_.inFrame() || widget.gameObject().destroyed() || !InScene(widget)) return;
  event.widget = WidgetIndex(widget);
  // Only where a dragged widget is when the frame reads it matters: one drag per widget between frames.
  if (event.kind == ReplayEvent::Kind::Drag && drive_.events.size() > eventsBefore_) {
    ReplayEvent& last = drive_.events.back();
    if (last.kind == ReplayEvent::Kind::Drag && last.widget == event.widget) {
      last = event;
      return;
    }
  }
  drive_.events.push_back(event);
}

void ReplayRecorder::ContinueGranted(bool insideFrame) {
  if (!recording_) return;
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Continue;
  e.flag = insideFrame;
  if (!insideFrame) {
    drive_.events.push_back(e);
    return;
  }
  // Granted at this frame's start: it is replayed at the start of this frame, so it goes with it.
  if (drive_.frames.empty()) return;
  ReplayFrame& frame = drive_.frames.back();
  drive_.events.insert(drive_.events.begin() + frame.firstEvent + frame.eventCount, e);
  ++frame.eventCount;
  ++eventsBefore_;
}

uint32_t ReplayRecorder::WidgetIndex(const Component& widget) {
  for (const auto& [id, index] : widgetIndex_)
    if (id == widget.id()) return index;
  const auto index = static_cast<uint32_t>(drive_.widgets.size());
  drive_.widgets.push_back(widget.gameObject().path());
  widgetIndex_.emplace_back(widget.id(), index);
  return index;
}

void ReplayRecorder::EndFrame() {
  if (!recording_ || drive_.frames.empty()) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (gm->collisionCount > lastHits_) drive_.header.hits += gm->collisionCount - lastHits_;
  lastHits_ = gm->collisionCount;  // a continue starts the count again from 0
  while (drive_.splits.size() < CheckpointsCrossed()) drive_.splits.push_back(gm->elapsedTime);
  if (const Rigidbody* body = gm->vehicleBody.get()) {
    const Transform& t = body->gameObject().transform();
    SampleGhost(t.position(), t.rotation(), gm->elapsedTime);
  }
  lastElapsed_ = gm->elapsedTime;
  if (drive_.frames.size() % kCheckEveryFrames == 0) drive_.checks.push_back(CourseCheck(world_));
  const auto shown = [](const ObjectRef& panel) { return panel && panel->activeSelf(); };
  if (shown(gm->gameCompletePanel)) Finish(DriveOutcome::Completed);
  else if (shown(gm->gameFailedPanel)) Finish(DriveOutcome::Failed);
}

// Samples at fixed steps of the course clock, between the pose at the last frame and this one; before the clock
// starts the car waits at its start, which is the first sample.
void ReplayRecorder::SampleGhost(Vec3 position, Quat rotation, float elapsed) {
  std::vector<GhostSample>& ghost = drive_.ghost;
  if (ghost.empty()) {
    ghost.push_back({position, rotation});
  } else {
    while (static_cast<float>(ghost.size()) * kGhostSampleSeconds <= elapsed) {
      const float at = static_cast<float>(ghost.size()) * kGhostSampleSeconds;
      const float span = elapsed - lastElapsed_;
      const float t = span > 0.0f ? std::clamp((at - lastElapsed_) / span, 0.0f, 1.0f) : 1.0f;
      ghost.push_back({glm::mix(lastPosition_, position, t), glm::slerp(lastRotation_, rotation, t)});
    }
  }
  lastPosition_ = position;
  lastRotation_ = rotation;
}

void ReplayRecorder::Finish(DriveOutcome outcome) {
  recording_ = false;
  drive_.header.outcome = outcome;
  drive_.header.elapsed = lastElapsed_;
  if (GameManager* gm = GameManager::instance.get()) drive_.header.elapsed = gm->elapsedTime;
  // A drive whose clock never ran (left from its briefing) shows nothing worth keeping.
  if (outcome == DriveOutcome::Left && lastElapsed_ <= 0.0f) return;
  // Down from the room reserved for a long drive to what this one took.
  drive_.frames.shrink_to_fit();
  drive_.ghost.shrink_to_fit();
  drive_.checks.shrink_to_fit();
  finished_ = std::make_shared<Replay>(std::move(drive_));
  drive_ = Replay{};
}

}  // namespace ds
