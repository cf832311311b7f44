#pragma once
// The real time the game has seen pass since a reward was last claimed, counted on the steady clock (see
// rewards_clock.h), so that a wall clock set behind the claim can neither free the reward nor make its wait endless.
// The count lives in memory and goes to the store under its own key only while the wall clock is behind the claim,
// the one case that needs it after a restart; then at most once a minute, so a normal run writes nothing.
#include <cstdint>
#include <string_view>

namespace ds {

class PrefsStore;

class SeenTime {
 public:
  // `key` holds the stored count, in whole seconds.
  explicit SeenTime(std::string_view key) : key_(key) {}

  // Takes up the stored count (anything but a sane integer counts as none) and starts counting at `steady`.
  void Load(const PrefsStore* prefs, int64_t steady);
  // Counts the steady time since the last call, up to `cap` (past the longest wait, more makes no difference);
  // stores the count when `clockBehind` and it has grown a minute since it was stored.
  int64_t Update(int64_t steady, int64_t cap, bool clockBehind, PrefsStore* prefs);
  // A claim: the count starts again from zero (stored when a count was stored).
  void Restart(int64_t steady, PrefsStore* prefs);
  int64_t seconds() const { return seconds_; }

 private:
  std::string_view key_;
  int64_t seconds_ = 0;
  int64_t at_ = 0;      // steady time counted up to
  int64_t stored_ = 0;  // the count in the store
};

}  // namespace ds
