/*
 * Turns the console's words into replay actions and JSON answers. ReplayCommand picks the action
 * by the first word and hands it to Save, to the replay system's watch calls or to PlayerCommand.
 * When the action succeeds, Status fills in the answer afterwards, so a command also reports the
 * state it left behind. When it fails, Status is skipped and the command returns false.
 * HashCommand stands apart and only hashes the world.
 */
#include "game/replay/replay_console.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "game/replay/replay_file.h"
#include "game/replay/replay_system.h"
#include "game/replay/world_hash.h"
#include "platform/core/world.h"

namespace ds {
namespace {

using Args = std::vector<std::string>;

// The player's state wins; the recorder is asked only when the player is idle.
const char* StateName(ReplaySystem& replays) {
  switch (replays.player().state()) {
    case ReplayPlayer::State::Playing: return "playing";
    case ReplayPlayer::State::Paused: return "paused";
    case ReplayPlayer::State::Ended: return "ended";
    case ReplayPlayer::State::Idle: break;
  }
  return replays.recorder().recording() ? "recording" : "idle";
}

void AddHashes(const World& world, nlohmann::json& answer, const char* key) {
  // The combined hash goes under `key` because the two commands name it differently: "hash" in a
  // replay status, "value" in the answer to `hash`. The three part hashes have the same names in
  // both.
  const WorldHashes h = HashWorld(world);
  answer[key] = HashText(h.all);
  answer["objects"] = HashText(h.objects);
  answer["course"] = HashText(h.course);
  answer["store"] = HashText(h.store);
}

bool Status(World& world, ReplaySystem& replays, nlohmann::json& answer) {
  ReplayPlayer& player = replays.player();
  answer["state"] = StateName(replays);
  if (player.active()) {
    answer["frame"] = player.frame();
    answer["length"] = player.length();
    answer["seconds"] = player.playedSeconds();
    answer["speed"] = player.speed();
    answer["camera"] = player.camera() == ReplayPlayer::CameraMode::Chase ? "chase" : "free";
    answer["inStep"] = player.inStep();
    if (!player.inStep()) answer["outOfStepAt"] = player.outOfStepAt();
  } else {
    // With no active replay, frame and length are both the recorder's frame count.
    const Replay& drive = replays.recorder().drive();
    answer["frame"] = drive.frames.size();
    answer["length"] = drive.frames.size();
  }
  // The "last" block is left out while there is no last drive.
  if (const std::shared_ptr<const Replay> last = replays.lastDrive()) {
    const ReplayHeader& h = last->header;
    answer["last"] = {{"chapter", h.modeNo},
                      {"level", h.levelNo},
                      {"frames", last->frames.size()},
                      {"seconds", last->Duration()},
                      {"outcome", h.outcome == DriveOutcome::Completed ? "completed"
                                  : h.outcome == DriveOutcome::Failed  ? "failed"
                                                                       : "left"},
                      {"hits", h.hits},
                      {"elapsed", h.elapsed}};
  }
  AddHashes(world, answer, "hash");
  return true;
}

bool Save(ReplaySystem& replays, const Args& args, nlohmann::json& answer, std::string& error) {
  if (args.size() != 2) {
    error = "usage: replay save FILE";
    return false;
  }
  // While recording, the drive so far is saved, otherwise the last one. `drive` is a bare pointer
  // into what `last` owns, so `last` has to live until the end of the function.
  const Replay* drive = &replays.recorder().drive();
  const std::shared_ptr<const Replay> last = replays.lastDrive();
  if (!replays.recorder().recording()) drive = last.get();
  if (!drive || drive->frames.empty()) {
    error = "there is no drive to save yet";
    return false;
  }
  const std::vector<uint8_t> bytes = EncodeReplay(*drive);
  // The answer gets its numbers only once the write has succeeded.
  if (!ReplayStore::WriteAtomically(args[1], bytes, error)) return false;
  answer["bytes"] = bytes.size();
  answer["frames"] = drive->frames.size();
  answer["seconds"] = drive->Duration();
  return true;
}

bool PlayerCommand(ReplayPlayer& player, const Args& args, std::string& error) {
  // Needs at least one word. ReplayCommand guarantees it by treating an empty list as "status".
  const std::string& what = args[0];
  if (!player.active()) {
    error = "no replay is playing";
    return false;
  }
  if (what == "pause" || what == "play") {
    player.SetPaused(what == "pause");
  } else if (what == "run") {
    player.RunToEnd();
  } else if (what == "exit") {
    player.Exit();
  } else if (what == "speed") {
    char* end = nullptr;
    const double v = args.size() == 2 ? std::strtod(args[1].c_str(), &end) : 0.0;
    // `*end` catches trailing text, as in "2x". The range test is written as a negated "inside"
    // test so that NaN, which strtod accepts and which fails both comparisons, is refused as well.
    if (args.size() != 2 || !end || *end || !(v >= ReplayPlayer::kMinSpeed && v <= ReplayPlayer::kMaxSpeed)) {
      error = "usage: replay speed X (0.25 to 4)";
      return false;
    }
    player.SetSpeed(static_cast<float>(v));
  } else if (what == "seek") {
    char* end = nullptr;
    const long v = args.size() == 2 ? std::strtol(args[1].c_str(), &end, 10) : -1;
    if (args.size() != 2 || !end || *end || v < 0) {
      error = "usage: replay seek FRAME";
      return false;
    }
    // Clamped before it is narrowed to 32 bits: seeking to frame 5000 of a 600-frame replay goes
    // to 600, its end.
    player.Seek(static_cast<uint32_t>(std::min<long>(v, player.length())));
  } else if (what == "camera") {
    if (args.size() != 2 || (args[1] != "chase" && args[1] != "free")) {
      error = "usage: replay camera chase|free";
      return false;
    }
    player.SetCamera(args[1] == "chase" ? ReplayPlayer::CameraMode::Chase : ReplayPlayer::CameraMode::Free);
  } else {
    error = std::string("usage: ") + kReplayUsage;
    return false;
  }
  return true;
}

}  // namespace

bool ReplayCommand(World& world, ReplaySystem& replays, const Args& args, nlohmann::json& answer, std::string& error) {
  const std::string what = args.empty() ? "status" : args[0];
  bool ok = true;
  if (what == "status") {
    ok = args.size() <= 1;
    if (!ok) error = "usage: replay status";
  } else if (what == "save") {
    ok = Save(replays, args, answer, error);
  } else if (what == "load") {
    // The size test comes first so that args[1] is read only when it exists.
    ok = args.size() == 2 && replays.WatchFile(args[1], error);
    if (args.size() != 2) error = "usage: replay load FILE";
  } else if (what == "watch") {
    ok = replays.Watch(replays.lastDrive(), error);
  } else {
    // Words not handled above go to the player, unknown ones included.
    ok = PlayerCommand(replays.player(), args, error);
  }
  return ok && Status(world, replays, answer);
}

bool HashCommand(const World& world, const Args& args, nlohmann::json& answer, std::string& error) {
  if (!args.empty()) {
    error = std::string("usage: ") + kHashUsage;
    return false;
  }
  AddHashes(world, answer, "value");
  return true;
}

}  // namespace ds
