#pragma once
// The rules of the rewards, as pure functions of the stored state and the clock.
//   Daily run: a prize can be claimed once the last claim is a day (24 h) old. A claim within the following day
//   continues the run (day 1, 2, … up to the last day, then day 1 again); a claim later than that — a day was
//   missed — starts the run again at day 1.
//   Timed gift: a gift can be claimed once the last one is `period` seconds old; the first is ready at once.
// The time since the last claim is the wall clock's word, but never less than `seen`, the real time the game has seen
// pass since the claim (a steady clock the player cannot set). A wall clock behind the last claim proves nothing:
// then only `seen` counts, so setting the clock back and forward again frees nothing, and the wait is never longer
// than a full one of real time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ds {

inline constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

struct DailyStatus {
  bool claimable = true;
  int day = 1;              // claimable: the day a claim gives; waiting: the day that comes next
  int64_t secondsLeft = 0;  // until claimable; 0 when claimable
};
// `lastDay` is the day claimed last (0: none yet), `lastClaim` its time.
DailyStatus EvaluateDaily(int lastDay, int64_t lastClaim, int dayCount, int64_t now, int64_t seen = 0);

struct TimedStatus {
  bool ready = true;
  int64_t secondsLeft = 0;
};
TimedStatus EvaluateTimed(std::optional<int64_t> lastClaim, int64_t period, int64_t now, int64_t seen = 0);

// The time since `lastClaim` by the rule above.
int64_t SinceClaim(int64_t lastClaim, int64_t now, int64_t seen);

// "HH:MM:SS" (hours may pass 99); negative times read "00:00:00". Writes into `out` without allocating for normal
// lengths.
void FormatRemaining(int64_t seconds, std::string& out);

// A stored time: decimal seconds since 1970, digits only. None for anything else.
std::optional<int64_t> ParseStoredTime(std::string_view text);

}  // namespace ds
