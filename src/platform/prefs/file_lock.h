#pragma once
// An exclusive advisory lock (flock) on a lock file, held for the owner's lifetime.
#include <filesystem>
#include <memory>
#include <string>

namespace ds {

class FileLock {
 public:
  // Takes the lock on `path` (creating the file), or returns nullptr and sets `error`, without waiting,
  // when another holder has it or the file cannot be made.
  static std::unique_ptr<FileLock> Acquire(const std::filesystem::path& path, std::string& error);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace ds
