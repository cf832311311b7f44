// A purchase is all or nothing. A child process plays up to a purchase on a store of its own, then dies by SIGKILL
// right after its k-th write to the disk, for every k the purchase makes; each time the store must hold either the
// state before the purchase or the state after it, never a mix (a car without its price paid, coins paid for no
// paint).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "menu_session.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/rewards/rewards_clock.h"

namespace ds::test {
namespace {

// ---- Counting the store's writes (the child's own copy of SQLite's system calls) ----

int gWrites = 0;
int gKillAfter = 0;  // 0: never
sqlite3_syscall_ptr gWrite, gPwrite, gPwrite64;

void Wrote() {
  if (++gWrites == gKillAfter) raise(SIGKILL);
}
ssize_t CountedWrite(int fd, const void* data, size_t n) {
  const ssize_t done = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(gWrite)(fd, data, n);
  Wrote();
  return done;
}
ssize_t CountedPwrite(int fd, const void* data, size_t n, off_t at) {
  const ssize_t done = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(gPwrite)(fd, data, n, at);
  Wrote();
  return done;
}
ssize_t CountedPwrite64(int fd, const void* data, size_t n, off64_t at) {
  const ssize_t done = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(gPwrite64)(fd, data, n, at);
  Wrote();
  return done;
}

// From here on every write SQLite makes is counted, and the process dies right after write `killAfter`.
void CountWrites(int killAfter) {
  gWrites = 0;
  gKillAfter = killAfter;
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const auto hook = [vfs](const char* name, sqlite3_syscall_ptr& original, sqlite3_syscall_ptr counted) {
    original = vfs->xGetSystemCall(vfs, name);
    if (original) vfs->xSetSystemCall(vfs, name, counted);
  };
  hook("write", gWrite, reinterpret_cast<sqlite3_syscall_ptr>(&CountedWrite));
  hook("pwrite", gPwrite, reinterpret_cast<sqlite3_syscall_ptr>(&CountedPwrite));
  hook("pwrite64", gPwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&CountedPwrite64));
}

class StoppedClock : public RewardsClock {
 public:
  int64_t Now() const override { return 1'750'000'000; }
  int64_t Steady() const override { return 0; }
};

// The whole store as text, one "key type value" line per key.
std::string StoreState(const std::filesystem::path& file) {
  std::string error;
  auto store = PrefsStore::Open(file, error);
  if (!store) return "cannot open: " + error;
  std::string state;
  for (const PrefsStore::Entry& e : store->Dump())
    state += e.key + " " + std::to_string(static_cast<int>(e.type)) + " " + std::to_string(e.i) + " " +
             std::to_string(e.f) + " " + e.s + "\n";
  return state;
}

struct Purchase {
  const char* name;
  std::function<void(MenuSession&)> setUp;  // from the main menu to the moment before the purchase
  std::function<void(MenuSession&)> buy;
  friend void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }
};

class PurchaseKill : public MenuSession, public ::testing::WithParamInterface<Purchase> {
 protected:
  // In a child: a fresh store, the set-up, then (killAfter >= 0) the purchase with writes counted. Returns the
  // number of writes the purchase made when the child lived to the end; -1 when it was killed.
  int PlayInChild(int killAfter) {
    session.reset();
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
      std::filesystem::remove(dir.string() + "/prefs.sqlite3" + suffix);
    int fds[2];
    if (pipe(fds) != 0) return -2;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      SetLogEcho(false);
      Open(DS_CONTENT_DIR);
      static StoppedClock clock;  // every run claims at the same time
      session->world().SetService<RewardsClock>(&clock);
      SetPref("Coins", 1000);
      StartMenu();
      GetParam().setUp(*this);
      int writes = 0;
      if (killAfter >= 0) {
        CountWrites(killAfter);
        GetParam().buy(*this);
        writes = gWrites;
      }
      if (write(fds[1], &writes, sizeof writes) != sizeof writes) _exit(3);
      _exit(::testing::Test::HasFailure() ? 4 : 0);
    }
    close(fds[1]);
    int writes = -1;
    if (read(fds[0], &writes, sizeof writes) != sizeof writes) writes = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return writes;
  }
};

TEST_P(PurchaseKill, AKillAtAnyWriteLeavesAllOfThePurchaseOrNoneOfIt) {
  const std::filesystem::path file = dir / "prefs.sqlite3";
  ASSERT_EQ(PlayInChild(-1), 0);
  const std::string before = StoreState(file);
  const int writes = PlayInChild(0);
  const std::string after = StoreState(file);
  ASSERT_GT(writes, 0);
  ASSERT_NE(before, after) << "the purchase stored nothing";
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("killed after write " + std::to_string(k) + " of " + std::to_string(writes));
    EXPECT_EQ(PlayInChild(k), -1);
    const std::string state = StoreState(file);
    EXPECT_TRUE(state == before || state == after) << "before:\n"
                                                   << before << "after:\n"
                                                   << after << "found:\n"
                                                   << state;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, PurchaseKill,
    ::testing::Values(Purchase{"Car",
                               [](MenuSession& m) {
                                 m.Press("/Canvas/MenuPanel/Garage");
                                 m.Press("/Canvas/GaragePanel/CarButtons/Car2");
                               },
                               [](MenuSession& m) { m.Press("/Canvas/GaragePanel/Buy"); }},
                      Purchase{"Paint",
                               [](MenuSession& m) {
                                 m.Press("/Canvas/MenuPanel/Garage");
                                 m.Press("/Canvas/GaragePanel/Paint");
                                 m.Press("/Canvas/PaintShopPanel/Items/Paint4");
                               },
                               [](MenuSession& m) { m.Press("/Canvas/ShopActions/Buy"); }},
                      Purchase{"DailyReward", [](MenuSession& m) { m.Press("/Canvas/MenuPanel/DailyReward"); },
                               [](MenuSession& m) { m.Press("/Canvas/DailyRewardPanel/Window/Claim"); }}),
    [](const ::testing::TestParamInfo<Purchase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ds::test
