/*
 * Works out claim states from stored values and clock readings and keeps no state itself. Both
 * evaluators take the elapsed time from SinceClaim and measure it against the wait, while two
 * helpers turn seconds into text and stored text back into seconds.
 */
#include "platform/rewards/reward_calendar.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ds {

int64_t SinceClaim(int64_t lastClaim, int64_t now, int64_t seen) {
  seen = std::max<int64_t>(0, seen);
  return now >= lastClaim ? std::max(now - lastClaim, seen) : seen;
}

DailyStatus EvaluateDaily(int lastDay, int64_t lastClaim, int dayCount, int64_t now, int64_t seen) {
  if (lastDay <= 0 || dayCount <= 0) return {true, 1, 0};
  // The modulo wraps the run: with 7 days, day 3 leads to 4 and day 7 to 1.
  const int next = lastDay % dayCount + 1;
  const int64_t elapsed = SinceClaim(lastClaim, now, seen);
  if (elapsed < kSecondsPerDay) return {false, next, kSecondsPerDay - elapsed};
  if (elapsed < 2 * kSecondsPerDay) return {true, next, 0};
  return {true, 1, 0};
}

TimedStatus EvaluateTimed(std::optional<int64_t> lastClaim, int64_t period, int64_t now, int64_t seen) {
  if (!lastClaim) return {true, 0};
  const int64_t elapsed = SinceClaim(*lastClaim, now, seen);
  if (elapsed < period) return {false, period - elapsed};
  return {true, 0};
}

void FormatRemaining(int64_t seconds, std::string& out) {
  seconds = std::max<int64_t>(0, seconds);
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                              static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  out.assign(buffer, static_cast<size_t>(std::max(0, n)));
}

std::optional<int64_t> ParseStoredTime(std::string_view text) {
  // Eighteen digits stay below 10^18, so neither parsing nor later differences with the clock
  // overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so the end check rejects "12x"; it accepts a minus,
  // hence the sign test.
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
  return value;
}

}  // namespace ds
