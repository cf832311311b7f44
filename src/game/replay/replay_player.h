#pragma once
// Plays a recorded drive back: the course scene loads as it did, and each recorded frame runs with its own time and
// input, the player's widget presses applied before it as they came. The same code runs the same frames, so the
// car's path, the hits, the panels and the clocks come out bit for bit as they were; state checks taken while
// recording prove it as the replay goes.
//
// While it plays the player owns the frames (a FrameDriver): the viewer's pause, speed (0.25× to 4×) and seeking
// only choose how many recorded frames run per shown frame. A seek behind the current frame starts again from the
// first. The drive runs against a copy of the store, with the stored values it began with, and no ads are asked
// for, so watching never pays coins or unlocks twice. Exit hands the course back as the drive left it.
#include <cstdint>
#include <memory>

#include "game/replay/replay.h"
#include "platform/core/world.h"

namespace ds {

class PrefsStore;

class ReplayPlayer final : public FrameDriver {
 public:
  enum class State { Idle, Playing, Paused, Ended };
  enum class CameraMode { Chase, Free };
  static constexpr float kMinSpeed = 0.25f;
  static constexpr float kMaxSpeed = 4.0f;

  explicit ReplayPlayer(World& world);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays `replay` from its first frame; the caller has checked that this game can play it.
  void Play(std::shared_ptr<const Replay> replay);
  // Hands the game back with the course as the drive left it, played on to its end first.
  void Exit();

  bool active() const { return state_ != State::Idle; }
  State state() const { return state_; }
  // Pauses or plays on; playing at the end plays again from the start.
  void SetPaused(bool paused);
  // Clamped to kMinSpeed..kMaxSpeed.
  void SetSpeed(float speed);
  float speed() const { return speed_; }
  // Halves or doubles the speed.
  void StepSpeed(int direction);
  // Goes to frame `frame` (clamped to the length): on from here, or from the start again when it lies behind.
  void Seek(uint32_t frame);
  // Plays every frame left, undrawn (at once where frames have a fixed time; over a few shown frames otherwise).
  void RunToEnd() { Seek(length()); }
  void SetCamera(CameraMode mode) { camera_ = mode; }
  CameraMode camera() const { return camera_; }

  const Replay* replay() const { return replay_.get(); }
  uint32_t frame() const { return frame_; }
  uint32_t length() const;
  double playedSeconds() const { return played_; }
  double durationSeconds() const { return duration_; }
  // False once a state check differed from the recording's; then the frame after which it did.
  bool inStep() const { return outOfStepAt_ == 0; }
  uint32_t outOfStepAt() const { return outOfStepAt_; }

  // ---- From the ReplaySystem ----
  // Replaces the input fed for a recorded frame by the recorded input.
  void FrameInput(InputFrame& frame);
  void EndFrame();
  // A switch the player did not ask for: the drive left the course here, and the game is handed back.
  void SceneSwitched();
  void Frame(World& world, double realDeltaSeconds) override;

 private:
  void Restart();
  void RunRecordedFrame();
  void Apply(const ReplayEvent& event);
  void AdvanceSeek();
  void HandleKeys(const InputFrame& live);
  void HandBack();
  bool realTime() const;
  bool Reentered() const;

  World& world_;
  std::shared_ptr<const Replay> replay_;
  std::unique_ptr<PrefsStore> scratch_;
  PrefsStore* realStore_ = nullptr;
  State state_ = State::Idle;
  CameraMode camera_ = CameraMode::Chase;
  float speed_ = 1.0f;
  double budget_ = 0.0;  // played time owed to the viewer's clock
  uint32_t frame_ = 0;   // the next recorded frame to run
  double played_ = 0.0;
  double duration_ = 0.0;
  int64_t seekTarget_ = -1;  // a frame being sought, or -1
  bool exitWhenDone_ = false;
  bool running_ = false;     // inside a recorded frame
  bool restarting_ = false;  // the course scene coming in is the player's own
  Vec2 smooth_{0.0f};        // the keyboard smoothing after the last recorded frame
  uint32_t outOfStepAt_ = 0;
};

}  // namespace ds
