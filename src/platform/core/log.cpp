/*
 * Writes log lines to stderr and keeps them in one process-wide buffer until TakeLogLines empties
 * it. LogInfo and LogError both go through Write, and one mutex guards the buffer and the echo
 * switch. Turning the echo off stops the output only; lines are still kept.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace ds {
namespace {

// Bounded so a chatty run that never asks for its log cannot grow without limit.
constexpr size_t kMaxKeptLines = 4096;

struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Info ? "info:" : "error:", static_cast<int>(text.size()),
                 text.data());
  }
  // At 4096 lines the oldest 2048 go at once, so shifting the rest is paid once per 2048 lines,
  // not on each one.
  if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
  s.lines.push_back({level, std::string(text)});
}

}  // namespace

void LogInfo(std::string_view text) { Write(LogLevel::Info, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogLine> TakeLogLines() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<LogLine> out;
  out.swap(s.lines);
  return out;
}

void SetLogEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace ds
