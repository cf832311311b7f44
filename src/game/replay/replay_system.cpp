/*
 * Connects the world's hooks to the recorder, the player and the store. Input reaches the player
 * first and then the recorder, while a frame's end goes to just one of them. A drive the recorder
 * has finished passes through TakeFinishedDrive, which makes it last_ and hands it to the store.
 */
#include "game/replay/replay_system.h"

#include "game/course/course_events.h"
#include "game/replay/replay_file.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

#ifndef DS_GAME_VERSION
#define DS_GAME_VERSION "dev"
#endif

namespace ds {

// The parameter is moved from at once, so store_ and recorder_ take gameVersion_ instead, which is
// declared, and so built, before them.
ReplaySystem::ReplaySystem(World& world, const std::filesystem::path& dir, std::string gameVersion,
                           uint64_t contentHash)
    : world_(world),
      gameVersion_(std::move(gameVersion)),
      contentHash_(contentHash),
      store_(dir, gameVersion_, contentHash_),
      recorder_(world, gameVersion_, contentHash_),
      player_(world) {
  world_.SetInputTap(this);
  world_.SetService<WidgetListener>(this);
  // The system lives as long as the world.
  world_.events().SubscribeForever<CourseContinued>(
      [this](const CourseContinued&) { recorder_.ContinueGranted(world_.inFrame()); });
}

ReplaySystem::~ReplaySystem() {
  // Quitting in the middle of a drive leaves the course: the drive is kept like any other left one.
  if (recorder_.recording()) {
    // Index -1 stands for no course, which ends the recording. The store's destructor then waits
    // for the write queued here.
    recorder_.SceneSwitched(-1);
    TakeFinishedDrive();
  }
  world_.SetInputTap(nullptr);
  world_.SetService<WidgetListener>(nullptr);
}

bool ReplaySystem::Watch(std::shared_ptr<const Replay> drive, std::string& error) {
  if (!drive) {
    error = "there is no drive to watch yet";
    return false;
  }
  error = ReplayMismatch(drive->header, gameVersion_, contentHash_);
  if (!error.empty()) return false;
  recorder_.SetEnabled(false);
  // Keeps a share of the drive before the move below, so it can be watched again.
  last_ = drive;
  player_.Play(std::move(drive));
  return true;
}

bool ReplaySystem::WatchFile(const std::filesystem::path& file, std::string& error) {
  auto drive = std::make_shared<Replay>();
  if (!ReplayStore::ReadFile(file, *drive, error)) return false;
  return Watch(std::move(drive), error);
}

void ReplaySystem::TakeFinishedDrive() {
  // TakeFinished empties its slot, so a drive reaches the store once.
  if (std::shared_ptr<Replay> drive = recorder_.TakeFinished()) {
    last_ = drive;
    store_.Keep(std::move(drive));
  }
}

void ReplaySystem::EndFrame() {
  if (player_.active()) {
    player_.EndFrame();
    return;
  }
  recorder_.EndFrame();
  TakeFinishedDrive();
}

void ReplaySystem::SceneSwitched(int index) {
  // The player goes first because its state after the switch decides whether the recorder is on
  // when the new scene may begin a drive.
  player_.SceneSwitched();
  recorder_.SetEnabled(!player_.active());
  recorder_.SceneSwitched(index);
  TakeFinishedDrive();
}

void ReplaySystem::OnFrameInput(double dt, InputFrame& frame) {
  // The recorder comes second so that it sees the frame as the player leaves it.
  player_.FrameInput(frame);
  recorder_.FrameInput(dt, frame);
}

void ReplaySystem::Clicked(const Button& button) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Click;
  recorder_.WidgetChanged(button, e);
}

void ReplaySystem::Held(const Button& button) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Hold;
  // Press and release are both Hold events, told apart by this flag.
  e.flag = button.pressed;
  recorder_.WidgetChanged(button, e);
}

void ReplaySystem::Dragged(const PointerTarget& target) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Drag;
  e.flag = target.held;
  e.pointer = target.pointer;
  e.offset = target.offset;
  e.extent = target.extent;
  recorder_.WidgetChanged(target, e);
}

void ReplaySystem::Slid(const Slider& slider) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Slide;
  e.value = slider.value;
  recorder_.WidgetChanged(slider, e);
}

ReplaySystem* FindReplays(World& world) { return world.GetSystem<ReplaySystem>(); }

const char* GameVersion() { return DS_GAME_VERSION; }

}  // namespace ds
