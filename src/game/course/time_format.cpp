/*
 * Turns clock values and hit counts into short display texts, and float seconds into millisecond
 * durations. Bad or extreme times are clamped before any conversion to an integer.
 */
#include "game/course/time_format.h"

#include <charconv>
#include <cmath>

namespace ds {
namespace {

// Clocks shown to the player stay well inside int range whatever a console or a bad value put in the field.
constexpr float kMaxClockSeconds = 1.0e7f;

// Takes the last decimal digit of a value that must not be negative: for 47, Digit(47 / 10) gives
// '4' and Digit(47) gives '7'.
char Digit(long long v) { return static_cast<char>('0' + v % 10); }

}  // namespace

std::string FormatCountdown(float secondsRemaining) {
  float t = std::isfinite(secondsRemaining) ? secondsRemaining : 0.0f;
  t = std::fmin(std::fmax(t, 0.0f), kMaxClockSeconds);
  const long long minutes = static_cast<long long>(std::floor(t / 60.0f));
  // Both parts are floored: 125.7 seconds gives 2 minutes and 5 seconds, "2:05".
  const long long seconds = static_cast<long long>(std::floor(std::fmod(t, 60.0f)));
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, minutes);
  *end++ = ':';
  *end++ = Digit(seconds / 10);
  *end++ = Digit(seconds);
  return std::string(buf, end);
}

Duration ToDuration(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return Duration(0);
  return Duration(std::llround(static_cast<double>(std::fmin(seconds, kMaxClockSeconds)) * 1000.0));
}

std::string FormatElapsed(Duration elapsed) {
  const long long ms = elapsed.count() < 0 ? 0 : elapsed.count();
  // Whole hours drop out: 83456 ms reads "01:23.45", and 3600000 ms reads "00:00.00" again.
  const long long minutes = (ms / 60000) % 60;
  const long long seconds = (ms / 1000) % 60;
  const long long hundredths = (ms % 1000) / 10;
  const char text[] = {Digit(minutes / 10),    Digit(minutes),   ':', Digit(seconds / 10), Digit(seconds), '.',
                       Digit(hundredths / 10), Digit(hundredths)};
  return std::string(text, sizeof text);
}

std::string FormatHits(int hits) {
  char buf[16];
  // Two bytes are held back from to_chars for the "/3" written after the number.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 2, hits);
  *end++ = '/';
  *end++ = '3';
  return std::string(buf, end);
}

}  // namespace ds
