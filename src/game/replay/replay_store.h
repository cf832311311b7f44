#pragma once
// The player's drives on disk, in `replays/` beside the preferences store: the best drive of each level (fewest
// hits, then time) in best/, and the latest drives in recent/, the oldest beyond kRecentKept removed. Files are
// written whole through a temporary file and a rename, on a thread of their own: a frame never waits for the disk,
// and a kill mid-write leaves the old file or the new one, never a mix. The best drives are read once, when the game
// starts, so a course's ghost never waits for the disk either.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/replay/replay.h"

namespace ds {

class ReplayStore {
 public:
  static constexpr size_t kRecentKept = 8;

  // `dir` is the replays folder. The best drives playable here (`gameVersion`, `contentHash`) are read now; a
  // damaged file is moved aside with an error line, leftovers of an interrupted write are removed.
  ReplayStore(std::filesystem::path dir, std::string gameVersion, uint64_t contentHash);
  ~ReplayStore();  // finishes the writes still queued
  ReplayStore(const ReplayStore&) = delete;
  ReplayStore& operator=(const ReplayStore&) = delete;

  // Keeps a finished drive among the recent ones, and as its level's best when it beats the best kept.
  void Keep(std::shared_ptr<const Replay> drive);
  // The level's best drive, or null: its header, the car's path and the checkpoint times (what the ghost needs; the
  // frames stay on disk).
  std::shared_ptr<const Replay> Best(int modeNo, int levelNo) const;
  // Returns once every queued write is on disk (tests; the game never waits).
  void WaitForWrites();

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path BestFile(int modeNo, int levelNo) const;

  // Writes `bytes` to `file` through `file`.tmp, synced, then renamed over it. False with `error`.
  static bool WriteAtomically(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error);
  // Reads and checks a replay file. False with `error` naming the file and what is wrong.
  static bool ReadFile(const std::filesystem::path& file, Replay& out, std::string& error);

 private:
  struct Write {
    std::filesystem::path file;
    std::shared_ptr<const Replay> drive;
    bool recent = false;  // prune recent/ after it
  };
  void LoadBests();
  void Queue(Write write);
  void Loop(std::stop_token stop);
  void PruneRecent();

  std::filesystem::path dir_;
  std::string gameVersion_;
  uint64_t contentHash_;
  std::map<std::pair<int, int>, std::shared_ptr<const Replay>> best_;
  uint64_t recentCounter_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Write> queue_;
  bool busy_ = false;
  std::jthread writer_;  // last: starts once the rest is built
};

}  // namespace ds
