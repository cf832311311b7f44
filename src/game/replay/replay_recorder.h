#pragma once
// Records every course drive from its first frame: each frame's time and input, the player's presses on the
// course's widgets between frames, a continue granted by an ad, and on the way the hits, the checkpoint times,
// state checks and the car's path for the ghost. A frame costs a copy of its input and a few reads of the course;
// nothing is written to disk here (the ReplayStore does that once the drive has ended).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/replay/replay.h"
#include "platform/core/handle.h"

namespace ds {

class World;
class Component;

class ReplayRecorder {
 public:
  ReplayRecorder(World& world, std::string gameVersion, uint64_t contentHash);

  // ---- Fed by the ReplaySystem ----
  // A course scene begins a drive; any other switch while recording ends it (the course was left).
  void SceneSwitched(int index);
  // Every frame's input, before the game reads it.
  void FrameInput(double dt, const InputFrame& frame);
  // After every frame's late update: the drive's progress, and its end once a result panel shows.
  void EndFrame();
  // The player changed a widget (between frames only; changes made inside a frame follow from its input).
  void WidgetChanged(const Component& widget, ReplayEvent event);
  // A continue was granted; `insideFrame` when an ad's callback granted it at a frame's start.
  void ContinueGranted(bool insideFrame);

  bool recording() const { return recording_; }
  // While false nothing is recorded (a replay is playing).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The drive so far (empty frames when none is being recorded).
  const Replay& drive() const { return drive_; }
  // The drive that ended last, once; null when none ended since.
  std::shared_ptr<Replay> TakeFinished() { return std::exchange(finished_, nullptr); }

 private:
  void Begin();
  void Finish(DriveOutcome outcome);
  void SampleGhost(Vec3 position, Quat rotation, float elapsed);
  uint32_t WidgetIndex(const Component& widget);

  World& world_;
  std::string gameVersion_;
  uint64_t contentHash_;
  bool enabled_ = true;
  bool recording_ = false;
  Replay drive_;
  std::shared_ptr<Replay> finished_;
  // The latest frame's input as it came, so a drive that begins inside a frame starts with that frame.
  double lastDt_ = 0.0;
  InputFrame lastInput_;
  Vec2 lastSmooth_{0.0f};
  uint32_t eventsBefore_ = 0;  // events up to here belong to frames already recorded
  std::vector<std::pair<SlotId, uint32_t>> widgetIndex_;
  int lastHits_ = 0;
  float lastElapsed_ = 0.0f;
  Vec3 lastPosition_{0.0f};
  Quat lastRotation_{1, 0, 0, 0};
};

}  // namespace ds
