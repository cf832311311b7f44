/*
 * Sums steady-clock differences: Update adds the time since the mark `at_` and moves the mark.
 * Load or Restart must set the mark first, or the clock's whole reading would count as time seen.
 */
#include "platform/rewards/seen_time.h"

#include <algorithm>
#include <cstdint>

#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {
constexpr int64_t kStoreEvery = 60;
}  // namespace

void SeenTime::Load(const PrefsStore* prefs, int64_t steady) {
  const int32_t stored = prefs && prefs->TypeOf(key_) == PrefType::Int ? prefs->GetInt(key_) : 0;
  seconds_ = std::max<int64_t>(stored, 0);
  stored_ = stored;
  at_ = steady;
}

int64_t SeenTime::Update(int64_t steady, int64_t cap, bool clockBehind, PrefsStore* prefs) {
  // The upper bound keeps the count within the int32_t it is stored as.
  cap = std::clamp<int64_t>(cap, 0, INT32_MAX);
  // A steady clock never goes back; if a test's or a platform's does, nothing is counted.
  seconds_ = std::min(cap, std::min(seconds_, cap) + std::max<int64_t>(0, steady - at_));
  at_ = steady;
  // After storing 120, the next write waits for 180.
  if (clockBehind && prefs && seconds_ - stored_ >= kStoreEvery) {
    prefs->SetInt(key_, static_cast<int32_t>(seconds_));
    stored_ = seconds_;
  }
  return seconds_;
}

void SeenTime::Restart(int64_t steady, PrefsStore* prefs) {
  seconds_ = 0;
  at_ = steady;
  if (prefs && prefs->HasKey(key_)) prefs->SetInt(key_, 0);
  stored_ = 0;
}

}  // namespace ds
