#pragma once
// Process-wide log: plain info and error lines to stderr, kept in a short buffer for the console's `log` command.
#include <string>
#include <string_view>
#include <vector>

namespace ds {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Writes one info line.
void LogInfo(std::string_view text);
// Writes one error line.
void LogError(std::string_view text);
// Lines written since the last call (the console's `log` command). Thread-safe.
std::vector<LogLine> TakeLogLines();
// Turns stderr echo on or off (tests keep it on; benchmarks turn it off).
void SetLogEcho(bool echo);

}  // namespace ds
