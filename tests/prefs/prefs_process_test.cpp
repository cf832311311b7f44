// The store against its surroundings: unusable places, a second game, a disk that fails, and a kill at any moment.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <random>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_util.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::AnyContains;
using test::OpenOrFail;
using test::RunInChild;
using test::TakeErrors;
using test::TempDir;
using test::WriteBytes;

// Root ignores file permissions, so a child that must be refused by them first becomes nobody.
bool DropRoot() {
  if (geteuid() != 0) return true;
  // The group goes first: once the user ID is no longer root, the process lacks the right to
  // change its group.
  return setgid(65534) == 0 && setuid(65534) == 0;
}

TEST(UnusableLocation, OpenFailsWithAClearError) {
  TempDir dir;
  // This gives mode 0755. mkdtemp makes the directory private to its owner, and a child running as
  // nobody could not even pass through it to reach the cases below, so each would fail for the
  // wrong reason.
  fs::permissions(dir.path(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  // A store in a directory that then becomes read-only.
  fs::create_directory(dir / "ro");
  // Opening and closing at once leaves a real store behind while the directory can still be
  // written.
  OpenOrFail(dir / "ro/prefs.sqlite3").reset();
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // A read-only store file in a writable directory.
  fs::create_directory(dir / "rw");
  // The temporary store is destroyed at the end of the statement, so it is closed before the
  // permissions change.
  OpenOrFail(dir / "rw/prefs.sqlite3")->SetInt("Coins", 5);
  fs::permissions(dir / "rw", fs::perms::all);
  // The directory and the lock file are opened to everybody, so the store file itself is the one
  // thing that refuses the child.
  fs::permissions(dir / "rw/prefs.sqlite3.lock", fs::perms::all);
  fs::permissions(dir / "rw/prefs.sqlite3", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  WriteBytes(dir / "plain-file", "x");

  struct Case {
    const char* name;
    fs::path file;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"new store in a read-only directory", dir / "ro/other.sqlite3", "Permission denied"},
      {"existing store in a read-only directory", dir / "ro/prefs.sqlite3", "Permission denied"},
      {"directory cannot be made", dir / "ro/drivingschool/prefs.sqlite3", "cannot create directory"},
      {"parent is a plain file", dir / "plain-file/prefs.sqlite3", "cannot create directory"},
      {"parent under /proc", "/proc/drivingschool/prefs.sqlite3", "cannot create directory"},
      {"read-only store file", dir / "rw/prefs.sqlite3", "read-only"},
      {"no file name", "", "no preferences file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own process because giving up root cannot be undone; in the test process
    // it would spoil the later cases and the cleanup.
    const std::string said = RunInChild([&] {
      if (!DropRoot()) return std::string("cannot drop root");
      std::string error;
      const bool opened = PrefsStore::Open(c.file, error) != nullptr;
      return opened ? std::string("opened") : error;
    });
    EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    // The message must also name the directory concerned. The case without a file name has no
    // directory to look for.
    if (!c.file.empty()) {
      EXPECT_NE(said.find(c.file.parent_path().string()), std::string::npos) << said;
    }
  }
}

TEST(SecondOpener, IsRefusedUntilTheFirstCloses) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  auto first = OpenOrFail(file);
  ASSERT_TRUE(first);
  first->SetInt("Coins", 80);

  std::string error;
  // The same file under another spelling, opened from the same process: the refusal must depend
  // neither on the path text nor on the opener being a different process.
  EXPECT_FALSE(PrefsStore::Open(dir.path() / "." / "prefs.sqlite3", error));
  EXPECT_NE(error.find("another running game"), std::string::npos) << error;

  // Opens the store from a second process and reports either the value found there or the error
  // text. It is called once while the first store is open and once after it has closed.
  const auto openInChild = [&] {
    return RunInChild([&] {
      std::string childError;
      auto store = PrefsStore::Open(file, childError);
      return store ? "opened, Coins " + std::to_string(store->GetInt("Coins")) : childError;
    });
  };
  const std::string refused = openInChild();
  EXPECT_NE(refused.find("another running game"), std::string::npos) << refused;
  EXPECT_NE(refused.find(file.string()), std::string::npos) << refused;
  EXPECT_EQ(first->GetInt("Coins"), 80);  // the refused opener disturbed nothing

  first.reset();
  // The 80 also shows that the first store's write reached the disk, since a new process has
  // nothing else to read it from.
  EXPECT_EQ(openInChild(), "opened, Coins 80");
}

TEST(WriteFailure, FileRemovedWhileOpenIsLoggedAndTheValueKept) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 1);
  const uint64_t commits = store->commitCount();
  // Linux lets an open file be unlinked, so the store still holds working descriptors to files
  // that no longer have a name. A write through them could appear to succeed and yet be lost,
  // which is why an error is expected.
  fs::remove(file);
  fs::remove(file.string() + "-wal");
  // Empties the log, so that the errors taken below belong to the failed write alone.
  TakeErrors();
  store->SetInt("Coins", 2);
  EXPECT_EQ(store->GetInt("Coins"), 2);
  EXPECT_EQ(store->commitCount(), commits);
  const std::vector<std::string> errors = TakeErrors();
  EXPECT_TRUE(AnyContains(errors, "could not save 'Coins'"));
  EXPECT_TRUE(AnyContains(errors, "removed"));
  // Flushing and closing with the file gone must merely return. Whatever they log is dropped, so
  // it does not leak into the next test.
  store->Flush();
  store.reset();
  TakeErrors();
}

// In a child: from here on every write past the store's current end fails as a full disk would (a file size limit).
// `saved` is the limit to put back.
bool FillDisk(const fs::path& file, rlimit& saved) {
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
  // limit returns an error that the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  std::error_code ec;
  // The limit applies to each file separately, so it is derived from the larger of the main file
  // and its log.
  const auto size = std::max(fs::file_size(file, ec), fs::file_size(file.string() + "-wal", ec));
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // With a larger file of 40,000 bytes the limit becomes 40,016, so an append at its end has room
  // for 16 bytes at most. Just the soft limit is lowered, which lets the process raise it again
  // later.
  limit.rlim_cur = size + 16;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TEST(WriteFailure, FullDiskIsLoggedTheValueKeptAndLaterWritesWork) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  // The size limit holds for a whole process, so it is set in a child. Test assertions made there
  // would not reach the parent; the body returns a sentence for the first thing that went wrong,
  // or "ok".
  const std::string said = RunInChild([&]() -> std::string {
    SetLogEcho(false);
    auto store = OpenOrFail(file);
    if (!store) return "open failed";
    store->SetInt("Small", 1);
    rlimit saved{};
    if (!FillDisk(file, saved)) return "setrlimit failed";
    TakeErrors();
    const uint64_t commits = store->commitCount();
    // One MiB is far more than the few spare bytes under the limit, so this write cannot fit.
    const std::string big(1 << 20, 'x');
    store->SetString("Big", big);
    if (store->GetString("Big") != big) return "value not kept in memory";
    if (store->commitCount() != commits) return "failed write counted as a commit";
    if (!AnyContains(TakeErrors(), "could not save 'Big'")) return "no error line";
    setrlimit(RLIMIT_FSIZE, &saved);
    // With the limit lifted, a small write must commit again, so the failed one may not leave a
    // transaction open or the store in an error state.
    store->SetInt("After", 2);
    if (store->commitCount() != commits + 1) return "write after the failure did not commit";
    // The old store has to close before the reopen, as a second opener is refused while the first
    // is alive.
    store.reset();
    store = OpenOrFail(file);
    if (!store) return "reopen failed";
    if (store->GetInt("Small") != 1 || store->GetInt("After") != 2 || store->HasKey("Big"))
      return "wrong values after reopen";
    if (!TakeErrors().empty()) return "errors on reopen";
    return "ok";
  });
  EXPECT_EQ(said, "ok");
}

TEST(WriteFailure, ABatchThatCannotBeWrittenWholeLeavesNoneOfItOnDisk) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  const std::string said = RunInChild([&]() -> std::string {
    SetLogEcho(false);
    auto store = OpenOrFail(file);
    if (!store) return "open failed";
    store->SetInt("Coins", 1000);
    rlimit saved{};
    if (!FillDisk(file, saved)) return "setrlimit failed";
    TakeErrors();
    const uint64_t commits = store->commitCount();
    {
      // The writes are committed when this object goes out of scope, so the failure happens at the
      // closing brace and the checks come after it.
      const PrefsStore::Batch purchase(*store);
      store->SetInt("Coins", 200);
      store->SetString("Big", std::string(1 << 20, 'x'));
    }
    // Memory and disk now differ on purpose: the running game sees 200, while the file must still
    // hold 1000. A file with 200 would mean that half of the purchase had been saved.
    if (store->GetInt("Coins") != 200) return "value not kept in memory";
    if (store->commitCount() != commits) return "failed batch counted as a commit";
    const std::vector<std::string> errors = TakeErrors();
    if (!AnyContains(errors, "could not save 'Coins', 'Big'") || !AnyContains(errors, "none of them is kept"))
      return "no error line naming the batch";
    setrlimit(RLIMIT_FSIZE, &saved);
    store.reset();
    store = OpenOrFail(file);
    if (!store) return "reopen failed";
    if (store->GetInt("Coins") != 1000 || store->HasKey("Big")) return "part of the batch reached the disk";
    return "ok";
  });
  EXPECT_EQ(said, "ok");
}

TEST(Symlink, AStoreLinkThatPointsNowhereIsRefusedAndKept) {
  TempDir dir;
  const fs::path link = dir / "prefs.sqlite3";
  // Two ways to point nowhere: the target's directory is missing, or the directory exists and just
  // the file is missing. In the second, simply following the link could create a new store at the
  // target.
  for (const fs::path& target : {dir / "gone/prefs.sqlite3", dir / "missing.sqlite3"}) {
    SCOPED_TRACE(target.string());
    // Removes the link and not its target. On the first pass there is nothing to remove, which is
    // no error.
    fs::remove(link);
    fs::create_symlink(target, link);
    std::string error;
    EXPECT_FALSE(PrefsStore::Open(link, error));
    EXPECT_NE(error.find("it is a link to '" + target.string() + "', which does not exist"), std::string::npos)
        << error;
    // symlink_status looks at the link itself; a check that follows links would report a dangling
    // one as not existing.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link is never deleted";
    EXPECT_FALSE(fs::exists(target)) << "nothing is made at its target either";
  }
  // A link to a real store opens it.
  fs::remove(link);
  OpenOrFail(dir / "real.sqlite3")->SetInt("Coins", 7);
  fs::create_symlink(dir / "real.sqlite3", link);
  EXPECT_EQ(OpenOrFail(link)->GetInt("Coins"), 7);
}

// The kill test. A child writes changing values and reports each write through a pipe once the call returned; the
// parent kills it with SIGKILL at a random moment, reopens the store and checks that every reported write is there.
// Value i goes to key i % kKeys and cycles through the three types, so keys also change type as they go.
constexpr uint32_t kKeys = 16;

std::string KeyOf(uint32_t i) { return "Key" + std::to_string(i % kKeys); }

// Key3 gets the int 3 from i = 3, the float 19 from i = 19, the string "value 35" from i = 35, and
// an int again from i = 51. Holds() must use the same formula, or sound stores would be reported
// as damaged.
void WriteValue(PrefsStore& store, uint32_t i) {
  const std::string key = KeyOf(i);
  switch ((i / kKeys) % 3) {
    case 0: store.SetInt(key, static_cast<int32_t>(i)); break;
    // Later rounds go beyond 2^24, where floats skip whole numbers. Round 17 starts at 17,000,000,
    // which wraps to 222,784.
    case 1: store.SetFloat(key, static_cast<float>(i % (1u << 24))); break;  // exact as a float
    default: store.SetString(key, "value " + std::to_string(i)); break;
  }
}

// The numeric cases check the type as well, because a missing key reads as 0 and would pass for
// the write i = 0. The text is never empty, so a missing key cannot match it.
bool Holds(const PrefsStore& store, uint32_t i) {
  const std::string key = KeyOf(i);
  switch ((i / kKeys) % 3) {
    case 0: return store.TypeOf(key) == PrefType::Int && store.GetInt(key) == static_cast<int32_t>(i);
    case 1: return store.TypeOf(key) == PrefType::Float && store.GetFloat(key) == static_cast<float>(i % (1u << 24));
    default: return store.GetString(key) == "value " + std::to_string(i);
  }
}

// Runs in the forked child and ends by signal or _exit, so it never returns into the test code
// copied from the parent. The exit codes 3 and 4 appear in the parent's failure message.
[[noreturn]] void WriteUntilKilled(const fs::path& file, uint32_t first, int reportFd) {
  SetLogEcho(false);
  std::string error;
  auto store = PrefsStore::Open(file, error);
  if (!store) _exit(3);
  for (uint32_t i = first;; ++i) {
    WriteValue(*store, i);
    // The report follows the finished write, so a number in the pipe means the store had accepted
    // that value. Pipe writes this small are atomic, so a kill cannot leave half a number.
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

TEST(Kill, EveryReportedWriteSurvivesSigkill) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  // The store exists before the first round, so a child killed before its open still leaves a
  // store to check.
  OpenOrFail(file).reset();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kept across rounds: a key that a short round did not reach must still hold its value from an
  // earlier one.
  std::array<std::optional<uint32_t>, kKeys> last{};  // the newest write each key must hold
  constexpr int kRounds = 60;
  uint64_t reported = 0;
  int roundsWithWrites = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every round counts from its own million, so its numbers are not those of the round before.
    // The largest start, 59,000,000, still fits an int32_t.
    const uint32_t first = static_cast<uint32_t>(round) * 1'000'000u;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      WriteUntilKilled(file, first, fds[1]);
    }
    // The parent must give up its write end, or the read loop below would never see the end of the
    // pipe and would hang.
    close(fds[1]);
    // Mostly while writing (after its first report, however loaded the machine is); sometimes before the child
    // got its store open.
    if (random() % 8 != 0) {
      // Waits up to ten seconds for the first report without consuming it, so the read loop still
      // gets that number.
      pollfd ready{fds[0], POLLIN, 0};
      poll(&ready, 1, 10'000);
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 20'000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;
    std::optional<uint32_t> newest;
    // Reports already in the pipe outlive the child. They are read in order, so the newest write
    // to each key overwrites the older ones, until the closed pipe ends the loop.
    for (uint32_t i; read(fds[0], &i, sizeof i) == sizeof i;) {
      last[i % kKeys] = i;
      newest = i;
      ++reported;
    }
    close(fds[0]);
    if (newest) ++roundsWithWrites;

    TakeErrors();
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    // Recovery after a kill is ordinary business for the store: it must open at once and log no
    // error.
    ASSERT_TRUE(TakeErrors().empty());
    // The write in flight when the child died may or may not have landed; everything reported must have.
    const uint32_t inFlight = newest ? *newest + 1 : first;
    // If the last report was 1,000,004, write 1,000,005 to Key5 may have landed unreported. In
    // that case it replaced the older value, so it becomes the expected one; otherwise the check
    // below would call the older write lost.
    if (Holds(*store, inFlight)) last[inFlight % kKeys] = inFlight;
    for (uint32_t k = 0; k < kKeys; ++k) {
      if (last[k]) {
        ASSERT_TRUE(Holds(*store, *last[k])) << "lost write " << *last[k] << " to " << KeyOf(k);
      } else {
        // A key without any known write must be absent, so recovery may not invent entries either.
        ASSERT_FALSE(store->HasKey(KeyOf(k))) << KeyOf(k);
      }
    }
  }
  RecordProperty("reported_writes", static_cast<int>(reported));
  // About one round in eight is killed without waiting for a report, so some empty rounds are
  // normal. More than 30 of the 60 must have written something.
  EXPECT_GT(roundsWithWrites, kRounds / 2) << "too few rounds were killed while writing to mean anything";
}

}  // namespace
}  // namespace ds
