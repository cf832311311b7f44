#pragma once
// One scratch folder for all of a fuzz target's inputs, in memory when the system has /dev/shm (no disk syncs), and
// emptied between inputs instead of made afresh: making and removing a folder per input was most of the time.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ds::fuzz {

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("ds-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d, ec);
    std::filesystem::create_directories(d);
    return d;
  }();
  // Registered once `dir` is made, so it runs before `dir` is destroyed.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(dir, ec);
                                    }) == 0;
  (void)removedAtExit;
  return dir;
}

// Removes everything an input left in the scratch folder (the store, its logs, files moved aside, the lock).
inline void EmptyScratchDir() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec))
    std::filesystem::remove(entry.path(), ec);
}

}  // namespace ds::fuzz
