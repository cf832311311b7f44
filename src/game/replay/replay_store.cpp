/*
 * Turns finished drives into files and holds the best ones in memory for the ghost. Keep runs on
 * the caller's thread: it names the files, updates best_ and queues the writes; Loop encodes and
 * writes them on writer_, then prunes recent/. The mutex guards only queue_ and busy_. best_ and
 * recentCounter_ are used without it, so Keep and Best belong on one thread, and the writer must
 * not touch them.
 */
#include "game/replay/replay_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "game/replay/replay_file.h"
#include "platform/core/log.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".dsreplay";
constexpr const char* kTemporary = ".tmp";

// What a best drive keeps in memory: all but its frames.
std::shared_ptr<const Replay> GhostOf(const Replay& drive) {
  auto ghost = std::make_shared<Replay>();
  ghost->header = drive.header;
  ghost->ghost = drive.ghost;
  ghost->splits = drive.splits;
  return ghost;
}

std::string LevelName(int modeNo, int levelNo) {
  // Mode 1, level 7 gives "chapter1-level07". The longest pair of ints needs 35 characters, so 48
  // cannot cut a name short.
  char name[48];
  std::snprintf(name, sizeof name, "chapter%d-level%02d", modeNo, levelNo);
  return name;
}

bool SyncFd(int fd, const fs::path& what, std::string& error) {
  if (::fsync(fd) == 0) return true;
  error = "cannot sync " + what.string() + ": " + std::strerror(errno);
  return false;
}

}  // namespace

ReplayStore::ReplayStore(fs::path dir, std::string gameVersion, uint64_t contentHash)
    : dir_(std::move(dir)), gameVersion_(std::move(gameVersion)), contentHash_(contentHash) {
  LoadBests();
  // Starting from the clock makes the names of this run sort after those of earlier runs, as long
  // as the clock has not been set back.
  recentCounter_ = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  writer_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
}

ReplayStore::~ReplayStore() {
  WaitForWrites();
  {
    std::lock_guard lock(mutex_);  // the writer checks for the stop under the lock, so it cannot miss it
    writer_.request_stop();
  }
  // writer_ is the last member, so it is destroyed and joined first, while the mutex, the
  // conditions and the queue it uses still exist.
  wake_.notify_all();
}

fs::path ReplayStore::BestFile(int modeNo, int levelNo) const {
  return dir_ / "best" / (LevelName(modeNo, levelNo) + kExtension);
}

void ReplayStore::LoadBests() {
  std::error_code ec;
  const fs::path best = dir_ / "best";
  for (const fs::path& folder : {best, dir_ / "recent"}) {
    if (!fs::is_directory(folder, ec)) continue;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const fs::path& file = entry.path();
      if (file.extension() == kTemporary) fs::remove(file, ec);  // a write that was cut off
    }
  }
  if (!fs::is_directory(best, ec)) return;
  for (const auto& entry : fs::directory_iterator(best, ec)) {
    const fs::path& file = entry.path();
    if (file.extension() != kExtension) continue;
    auto drive = std::make_shared<Replay>();
    std::string error;
    if (!ReadFile(file, *drive, error)) {
      fs::path aside = file;
      aside += ".damaged-" + std::to_string(std::time(nullptr));
      fs::rename(file, aside, ec);
      LogError("replays: " + error + "; moved aside to " + aside.filename().string());
      continue;
    }
    const ReplayHeader& h = drive->header;
    // The name must match the header too: a drive of mode 1, level 7 counts only in
    // chapter1-level07.dsreplay.
    if (!ReplayMismatch(h, gameVersion_, contentHash_).empty() || h.outcome != DriveOutcome::Completed ||
        file.filename() != BestFile(h.modeNo, h.levelNo).filename())
      continue;  // another version's best: the next completed drive takes its place
    best_[{h.modeNo, h.levelNo}] = GhostOf(*drive);
  }
}

std::shared_ptr<const Replay> ReplayStore::Best(int modeNo, int levelNo) const {
  auto it = best_.find({modeNo, levelNo});
  return it == best_.end() ? nullptr : it->second;
}

void ReplayStore::Keep(std::shared_ptr<const Replay> drive) {
  if (!drive) return;
  const ReplayHeader& h = drive->header;
  char stamp[24];
  // Sixteen digits with leading zeros make text order equal number order, which PruneRecent relies
  // on when it sorts.
  std::snprintf(stamp, sizeof stamp, "%016llu", static_cast<unsigned long long>(recentCounter_++));
  Queue({dir_ / "recent" / (std::string(stamp) + "-" + LevelName(h.modeNo, h.levelNo) + kExtension), drive, true});
  // The lookup inserts a null entry for a level without a best. The first best must be a completed
  // drive; after that BetterDrive decides. An entry that is still null is erased below.
  std::shared_ptr<const Replay>& best = best_[{h.modeNo, h.levelNo}];
  if (best ? BetterDrive(h, best->header) : h.outcome == DriveOutcome::Completed) {
    best = GhostOf(*drive);
    Queue({BestFile(h.modeNo, h.levelNo), drive, false});
  } else if (!best) {
    best_.erase({h.modeNo, h.levelNo});
  }
}

void ReplayStore::Queue(Write write) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(write));
  }
  wake_.notify_one();
}

void ReplayStore::WaitForWrites() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the writer takes a write off it before the disk work, and busy_
  // covers that time.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ReplayStore::Loop(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop.stop_requested() || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Write write = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // The disk work runs unlocked, so Keep does not wait for it; busy_ was set under the lock
    // first.
    lock.unlock();
    std::string error;
    if (!WriteAtomically(write.file, EncodeReplay(*write.drive), error)) LogError("replays: " + error);
    if (write.recent) PruneRecent();
    // Lets go of the drive while the mutex is free, so releasing a long one does not hold up
    // Queue.
    write = {};
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void ReplayStore::PruneRecent() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir_ / "recent", ec))
    if (entry.path().extension() == kExtension) files.push_back(entry.path());
  if (files.size() <= kRecentKept) return;
  std::sort(files.begin(), files.end());  // oldest first: the names start with a counter
  // With 10 files and 8 kept, i takes the values 0 and 1, the two oldest.
  for (size_t i = 0; i + kRecentKept < files.size(); ++i) fs::remove(files[i], ec);
}

bool ReplayStore::WriteAtomically(const fs::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path temporary = file;
  // The temporary file sits in the same folder, so the rename stays on one file system and can
  // replace the old file in one step.
  temporary += kTemporary;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from written; a call interrupted by
  // a signal is repeated.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
      ::close(fd);
      fs::remove(temporary, ec);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // The data reaches the disk before the name points at it, and the rename before it counts as done.
  const bool synced = SyncFd(fd, temporary, error);
  ::close(fd);
  if (!synced) {
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  const int dirFd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    SyncFd(dirFd, file.parent_path(), error);
    ::close(dirFd);
  }
  // A directory that cannot be synced does not fail the write, since the new file already stands
  // under its name; the message is dropped.
  error.clear();
  return true;
}

bool ReplayStore::ReadFile(const fs::path& file, Replay& out, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxReplayFileBytes) {
    error = file.string() + " is not a playable replay: the file is larger than any replay";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + file.string();
    return false;
  }
  if (!DecodeReplay(bytes, out, error)) {
    error = file.string() + " is " + error;
    return false;
  }
  return true;
}

}  // namespace ds
