#pragma once
// Replays in the game: the recorder sees every frame's input and the player's widget changes, the player takes the
// frames over while a drive plays back, and the store keeps the drives on disk. One per world, added at set-up.
#include <filesystem>
#include <memory>
#include <string>

#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_store.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace ds {

class ReplaySystem final : public WorldSystem, public InputTap, public WidgetListener {
 public:
  // Drives are kept in `dir`; a replay plays only in `gameVersion` on content that hashes to `contentHash`.
  ReplaySystem(World& world, const std::filesystem::path& dir, std::string gameVersion, uint64_t contentHash);
  ~ReplaySystem() override;

  ReplayRecorder& recorder() { return recorder_; }
  ReplayPlayer& player() { return player_; }
  ReplayStore& store() { return store_; }
  const std::string& gameVersion() const { return gameVersion_; }
  uint64_t contentHash() const { return contentHash_; }

  // The drive that ended or was played last: what "Watch replay" plays. Null when there is none.
  std::shared_ptr<const Replay> lastDrive() const { return last_; }
  // Plays `drive` back; false with the reason when there is none or this game cannot play it.
  bool Watch(std::shared_ptr<const Replay> drive, std::string& error);
  // Reads `file` and plays it; false with the reason when it cannot be read or played.
  bool WatchFile(const std::filesystem::path& file, std::string& error);

  // ---- Hooks ----
  void EndFrame() override;
  void SceneSwitched(int index) override;
  void OnFrameInput(double dt, InputFrame& frame) override;
  void Clicked(const Button& button) override;
  void Held(const Button& button) override;
  void Dragged(const PointerTarget& target) override;
  void Slid(const Slider& slider) override;

 private:
  void TakeFinishedDrive();

  World& world_;
  std::string gameVersion_;
  uint64_t contentHash_;
  ReplayStore store_;
  ReplayRecorder recorder_;
  ReplayPlayer player_;
  std::shared_ptr<const Replay> last_;
};

// The world's replay system, or nullptr.
ReplaySystem* FindReplays(World& world);

// This game's version, as replays name it.
const char* GameVersion();

}  // namespace ds
