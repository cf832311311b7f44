#include "game/replay/replay_player.h"

#include <algorithm>
#include <chrono>

#include "game/course/game_manager.h"
#include "game/replay/replay_controls.h"
#include "game/replay/world_hash.h"
#include "game/state/ad_requests.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "game/traffic/traffic_density.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr int kCourseScene = 2;
// A shown frame runs at most this many recorded frames at 4×, and catches up no further after a stall.
constexpr int kMostFramesPerShownFrame = 16;
// Wall time a seek may take per shown frame where frames follow the wall clock, so the screen stays live.
constexpr auto kSeekBudget = std::chrono::milliseconds(25);
constexpr double kTimeTolerance = 1e-9;

}  // namespace

ReplayPlayer::ReplayPlayer(World& world) : world_(world) {}

ReplayPlayer::~ReplayPlayer() {
  if (!active()) return;
  world_.SetFrameDriver(nullptr);
  world_.SetService<PrefsStore>(realStore_);
  MuteAdRequests(world_, false);
}

uint32_t ReplayPlayer::length() const { return replay_ ? static_cast<uint32_t>(replay_->frames.size()) : 0; }

bool ReplayPlayer::realTime() const {
  // The desktop game's own frames follow the wall clock (and so do its loads); scripted and headless frames do not.
  return world_.loadTiming() == LoadTiming::WhenParsed;
}

bool ReplayPlayer::Reentered() const {
  // A recorded press runs the pressed button's bindings; none of them may start, seek or leave a replay meanwhile.
  if (running_) LogError("replay: a recorded frame cannot start, seek or leave a replay");
  return running_;
}

void ReplayPlayer::Play(std::shared_ptr<const Replay> replay) {
  if (Reentered()) return;
  if (!active()) {
    realStore_ = world_.Service<PrefsStore>();
    RequestAds(world_).HideRectangleBannerAd();
    MuteAdRequests(world_, true);
    world_.SetFrameDriver(this);
  }
  replay_ = std::move(replay);
  duration_ = replay_->Duration();
  speed_ = 1.0f;
  camera_ = CameraMode::Chase;
  outOfStepAt_ = 0;
  exitWhenDone_ = false;
  seekTarget_ = -1;
  state_ = State::Playing;
  if (ReplayControls* controls = ReplayControls::instance.get()) controls->SetShown(true);
  Restart();
}

void ReplayPlayer::Restart() {
  const ReplayHeader& h = replay_->header;
  // A copy of the store with the values the drive began with; the course writes to it and it is dropped after.
  scratch_ = PrefsStore::InMemory();
  if (realStore_) {
    for (const PrefsStore::Entry& e : realStore_->Dump()) {
      if (e.type == PrefType::Int) scratch_->SetInt(e.key, e.i);
      else if (e.type == PrefType::Float) scratch_->SetFloat(e.key, e.f);
      else if (e.type == PrefType::String) scratch_->SetString(e.key, e.s);
    }
  }
  scratch_->SetInt(keys::kActiveCar, h.car);
  scratch_->SetInt(keys::CurrentPaint(h.car + 1), h.paint);
  scratch_->SetInt(keys::RimModelCurrent(h.car + 1), h.rim);
  scratch_->SetInt(keys::kController, h.scheme);
  scratch_->SetInt(keys::kCoins, h.coins);
  scratch_->SetString(keys::kTrafficDensity, DensityName(static_cast<TrafficDensity>(std::clamp(h.traffic, 0, 2))));
  if (const Chapter* chapter = FindChapter(h.modeNo)) scratch_->SetInt(chapter->counterKey, h.unlock);
  world_.SetService<PrefsStore>(scratch_.get());

  ResetSharedMenuFields(world_);
  SharedMenuFields(world_).modeNo = h.modeNo;
  SharedMenuFields(world_).levelNo = h.levelNo;
  world_.random().Seed(h.seed);
  frame_ = 0;
  played_ = 0.0;
  budget_ = 0.0;
  smooth_ = h.smoothedAxes;
  restarting_ = true;
  if (h.loadedBetweenFrames) {
    std::string error;
    if (!world_.LoadSceneNow(kCourseScene, error)) LogError("replay: the course does not load: " + error);
    restarting_ = false;
  } else {
    world_.LoadScene(kCourseScene);  // lands at the start of the first recorded frame, as it did
  }
}

void ReplayPlayer::SetPaused(bool paused) {
  if (state_ == State::Ended && !paused) return Seek(0);  // play again from the start
  if (state_ == State::Playing && paused) state_ = State::Paused;
  else if (state_ == State::Paused && !paused) state_ = State::Playing;
  budget_ = 0.0;
}

void ReplayPlayer::SetSpeed(float speed) { speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed); }

void ReplayPlayer::StepSpeed(int direction) { SetSpeed(direction > 0 ? speed_ * 2.0f : speed_ * 0.5f); }

void ReplayPlayer::Seek(uint32_t frame) {
  if (!active() || Reentered()) return;
  if (state_ == State::Ended && frame < length()) state_ = State::Playing;
  frame = std::min(frame, length());
  if (frame < frame_) Restart();
  seekTarget_ = frame;
  if (!realTime()) AdvanceSeek();
}

void ReplayPlayer::Exit() {
  if (!active() || Reentered()) return;
  if (frame_ < length()) {
    exitWhenDone_ = true;
    RunToEnd();
    return;
  }
  HandBack();
}

void ReplayPlayer::HandBack() {
  PrefsStore* real = realStore_;
  world_.SetFrameDriver(nullptr);
  world_.SetService<PrefsStore>(real);
  MuteAdRequests(world_, false);
  MenuSharedFields& shared = SharedMenuFields(world_);
  shared.freeCoins = shared.skipLevel = shared.continueLevel = false;
  // The course goes on live: its sliders and scheme show the player's own settings again, not the drive's (it
  // writes them back to the store every frame).
  if (GameManager* gm = GameManager::instance.get(); gm && real) {
    if (Slider* s = gm->soundSlider.get()) s->value = real->GetFloat(keys::kSoundSliderValue);
    if (Slider* s = gm->musicSlider.get()) s->value = real->GetFloat(keys::kMusicSliderValue);
    const int scheme = real->GetInt(keys::kController);
    if (scheme >= 0 && scheme <= 3) gm->setControlls(scheme);
  }
  if (ReplayControls* controls = ReplayControls::instance.get()) controls->SetShown(false);
  state_ = State::Idle;
  seekTarget_ = -1;
  exitWhenDone_ = false;
  scratch_.reset();
  realStore_ = nullptr;
}

void ReplayPlayer::SceneSwitched() {
  if (!active()) return;
  if (restarting_) {
    restarting_ = false;
    return;
  }
  LogInfo("replay: the drive left the course here");
  frame_ = length();
  HandBack();
}

// ---- Frames ---------------------------------------------------------------------------------------------------------

void ReplayPlayer::Frame(World&, double realDeltaSeconds) {
  // The viewer's own keys steer the replay, never the drive.
  const InputFrame live = world_.input().TakeFed(static_cast<float>(std::min(realDeltaSeconds, Time::kMaxFrameTime)));
  HandleKeys(live);
  if (!active()) return;
  if (seekTarget_ >= 0) {
    AdvanceSeek();
  } else if (state_ == State::Playing) {
    budget_ += std::max(0.0, realDeltaSeconds) * speed_;
    for (int n = 0; n < kMostFramesPerShownFrame && active() && frame_ < length(); ++n) {
      const double next = replay_->frames[frame_].dt;
      if (budget_ + kTimeTolerance < next) break;
      budget_ -= next;
      RunRecordedFrame();
    }
    if (active() && frame_ < length()) budget_ = std::min(budget_, replay_->frames[frame_].dt * 2.0);
  }
  if (active() && frame_ >= length() && state_ != State::Ended && seekTarget_ < 0) state_ = State::Ended;
  if (!active()) return;
  if (ReplayControls* controls = ReplayControls::instance.get())
    controls->Refresh(*this, live, static_cast<float>(std::min(realDeltaSeconds, Time::kMaxFrameTime)));
}

void ReplayPlayer::AdvanceSeek() {
  const auto until = std::chrono::steady_clock::now() + kSeekBudget;
  while (active() && frame_ < seekTarget_) {
    RunRecordedFrame();
    if (realTime() && std::chrono::steady_clock::now() > until) return;
  }
  if (!active()) return;
  seekTarget_ = -1;
  budget_ = 0.0;
  if (frame_ >= length()) state_ = State::Ended;
  if (exitWhenDone_) HandBack();
}

void ReplayPlayer::RunRecordedFrame() {
  const ReplayFrame& f = replay_->frames[frame_];
  running_ = true;
  for (uint32_t i = 0; i < f.eventCount; ++i) Apply(replay_->events[f.firstEvent + i]);
  world_.input().SetSmoothedAxes(smooth_);
  world_.RunFrame(f.dt);
  running_ = false;
  if (!active()) return;  // the drive left the course in that frame
  smooth_ = world_.input().smoothedAxes();
  played_ += f.dt;
  ++frame_;
}

void ReplayPlayer::FrameInput(InputFrame& frame) {
  if (running_) frame = replay_->frames[frame_].input;
}

void ReplayPlayer::EndFrame() {
  if (!running_) return;
  const uint32_t done = frame_ + 1;
  if (done % kCheckEveryFrames != 0) return;
  const size_t index = done / kCheckEveryFrames - 1;
  if (index >= replay_->checks.size() || CourseCheck(world_) == replay_->checks[index] || outOfStepAt_ != 0) return;
  outOfStepAt_ = done;
  LogError("replay: out of step with the recording after frame " + std::to_string(done) +
           " (the game that recorded it must have differed)");
}

void ReplayPlayer::Apply(const ReplayEvent& e) {
  if (e.kind == ReplayEvent::Kind::Continue) {
    // An ad's grant arrived at the start of a frame; one from the console came between frames.
    const auto grant = [] {
      if (GameManager* gm = GameManager::instance.get()) gm->ContinueGameByWatchingAd();
    };
    if (e.flag) world_.Post(grant);
    else grant();
    return;
  }
  GameObject* o = world_.FindObject(replay_->widgets[e.widget]);
  switch (e.kind) {
    case ReplayEvent::Kind::Click:
      // Only where a player could have pressed it: a drive in step always can, a hostile file gains nothing.
      if (Button* b = o ? o->GetComponent<Button>() : nullptr; b && b->interactable && b->isActiveAndEnabled())
        b->Click();
      return;
    case ReplayEvent::Kind::Hold:
      if (Button* b = o ? o->GetComponent<Button>() : nullptr) b->pressed = e.flag;
      return;
    case ReplayEvent::Kind::Drag:
      if (PointerTarget* t = o ? o->GetComponent<PointerTarget>() : nullptr) {
        t->held = e.flag;
        t->pointer = e.pointer;
        t->offset = e.offset;
        t->extent = e.extent;
      }
      return;
    case ReplayEvent::Kind::Slide:
      if (Slider* s = o ? o->GetComponent<Slider>() : nullptr) s->SetValueFromPlayer(e.value);
      return;
    case ReplayEvent::Kind::Continue: return;
  }
}

void ReplayPlayer::HandleKeys(const InputFrame& live) {
  const auto pressed = [&](Key k) { return live.keysPressed.Has(k); };
  if (pressed(Key::Escape)) {
    Exit();
    return;
  }
  if (pressed(Key::Space) || pressed(Key::P)) SetPaused(state_ == State::Playing);
  if (pressed(Key::C)) camera_ = camera_ == CameraMode::Chase ? CameraMode::Free : CameraMode::Chase;
  if (pressed(Key::Up)) StepSpeed(1);
  if (pressed(Key::Down)) StepSpeed(-1);
  if (pressed(Key::R)) Seek(0);
}

}  // namespace ds
