#include "platform/prefs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ds {

// flock belongs to the open file description, so it excludes other processes and also a second open in this one;
// the kernel drops it when the holder dies, even by SIGKILL, so a crash never leaves a stale lock. The lock file is
// never deleted: unlinking it would let two processes lock two different inodes of the same name.
std::unique_ptr<FileLock> FileLock::Acquire(const std::filesystem::path& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create lock file '" + path.string() + "': " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    error = err == EWOULDBLOCK
                ? "another running game uses this preferences store (its lock '" + path.string() + "' is held)"
                : "cannot lock '" + path.string() + "': " + std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace ds
