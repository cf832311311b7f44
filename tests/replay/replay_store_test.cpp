// The drives kept on disk: the best of each level is replaced only by a better one, the recent ones are pruned, a
// damaged file is moved aside, and a write killed half-way leaves the old file or the new one.
#include "game/replay/replay_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

#include "game/replay/replay_file.h"
#include "platform/core/log.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

class ReplayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test runs side by side, the counter separates the tests within one
    // run.
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() / ("ds-replays-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Builds a drive of level 1/4 whose content hash, 77, is the one the stores here are opened
  // with. The frame count follows the time at 60 a second: 10 s gives 600 frames.
  static std::shared_ptr<Replay> Drive(DriveOutcome outcome, int hits, float elapsed, const char* version = "1.0") {
    auto r = std::make_shared<Replay>();
    r->header.gameVersion = version;
    r->header.contentHash = 77;
    r->header.modeNo = 1;
    r->header.levelNo = 4;
    r->header.outcome = outcome;
    r->header.hits = hits;
    r->header.elapsed = elapsed;
    r->frames.resize(static_cast<size_t>(elapsed * 60), ReplayFrame{1.0 / 60.0, {}, 0, 0});
    return r;
  }
  // The best drive of level 1/4 on disk, as a new game reads it.
  std::pair<int, float> BestOnDisk() {
    // A store opened here has nothing in memory from earlier ones, so the answer comes from the
    // files. A pair of -1 and 0 stands for no best.
    ReplayStore store(dir, "1.0", 77);
    const std::shared_ptr<const Replay> best = store.Best(1, 4);
    return best ? std::pair{best->header.hits, best->header.elapsed} : std::pair{-1, 0.0f};
  }
  size_t Files(const char* folder) {
    size_t n = 0;
    std::error_code ec;
    // With the error code a folder that does not exist counts as 0 instead of throwing. Other
    // extensions, such as .tmp, are left out.
    for (const auto& e : fs::directory_iterator(dir / folder, ec)) n += e.path().extension() == ".dsreplay";
    return n;
  }

  fs::path dir;
};

TEST_F(ReplayStoreTest, TheBestDriveIsReplacedOnlyByABetterOne) {
  struct Step {
    DriveOutcome outcome;
    int hits;
    float elapsed;
    std::pair<int, float> best;  // on disk afterwards
  };
  const Step steps[] = {
      {DriveOutcome::Failed, 0, 10.0f, {-1, 0.0f}},  // a failed drive is never a best
      {DriveOutcome::Completed, 2, 40.0f, {2, 40.0f}},
      {DriveOutcome::Completed, 3, 20.0f, {2, 40.0f}},  // more hits: worse, however fast
      {DriveOutcome::Completed, 2, 41.0f, {2, 40.0f}},  // as many hits, slower
      {DriveOutcome::Left, 0, 5.0f, {2, 40.0f}},
      {DriveOutcome::Completed, 2, 39.5f, {2, 39.5f}},
      {DriveOutcome::Completed, 0, 55.0f, {0, 55.0f}},  // fewest hits first
  };
  // The steps build on one another in the same folder: the third expects {2, 40} because the
  // second put it there.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hits);
    {
      ReplayStore store(dir, "1.0", 77);
      store.Keep(Drive(s.outcome, s.hits, s.elapsed));
    }  // the writes finish as the store closes
    EXPECT_EQ(BestOnDisk(), s.best);
  }
  // Failed and abandoned drives are kept as recent ones too, so all seven steps left a file.
  EXPECT_EQ(Files("recent"), std::size(steps));
}

TEST_F(ReplayStoreTest, RecentDrivesArePrunedToABound) {
  ReplayStore store(dir, "1.0", 77);
  // The hits number the drives in the order they were kept, 0 to 11, so the survivors can be told
  // from their headers.
  for (int i = 0; i < 12; ++i) store.Keep(Drive(DriveOutcome::Left, i, 10.0f + i));
  // The store stays open here, so the writes must be waited for before the files are counted.
  store.WaitForWrites();
  EXPECT_EQ(Files("recent"), ReplayStore::kRecentKept);
  // The newest are the ones kept.
  std::vector<int> kept;
  for (const auto& e : fs::directory_iterator(dir / "recent")) {
    Replay r;
    std::string error;
    ASSERT_TRUE(ReplayStore::ReadFile(e.path(), r, error)) << error;
    kept.push_back(r.header.hits);
  }
  // A directory is listed in no particular order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ReplayStoreTest, AnotherVersionsBestMakesWayAndADamagedOneIsMovedAside) {
  {
    ReplayStore old(dir, "0.9", 77);
    // No hits in 30 s would beat the 3 hits in 90 s kept below, so that drive can become the best
    // only if this one does not compete.
    old.Keep(Drive(DriveOutcome::Completed, 0, 30.0f, "0.9"));
  }
  EXPECT_EQ(BestOnDisk(), (std::pair{-1, 0.0f})) << "a best this game cannot play is no best";
  {
    ReplayStore store(dir, "1.0", 77);
    store.Keep(Drive(DriveOutcome::Completed, 3, 90.0f));
  }
  EXPECT_EQ(BestOnDisk(), (std::pair{3, 90.0f}));

  const fs::path best = dir / "best" / "chapter1-level04.dsreplay";
  { std::ofstream(best, std::ios::binary | std::ios::trunc) << "not a replay at all"; }
  // Drops the lines logged so far, so that the error found below comes from the read that follows.
  TakeLogLines();
  EXPECT_EQ(BestOnDisk(), (std::pair{-1, 0.0f}));
  bool logged = false;
  for (const LogLine& l : TakeLogLines())
    logged |= l.level == LogLevel::Error && l.text.find("moved aside") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(fs::exists(best));
  size_t aside = 0;
  for (const auto& e : fs::directory_iterator(dir / "best"))
    aside += e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(aside, 1u) << "kept for the player, out of the way";
}

TEST_F(ReplayStoreTest, AWriteKilledHalfWayLeavesTheOldFileOrTheNew) {
  // Long drives make big files, 12000 and 18000 frames, which gives the kill more chance to land
  // inside a write. The hits, 1 or 2, tell which file survived.
  const std::vector<uint8_t> a = EncodeReplay(*Drive(DriveOutcome::Completed, 1, 200.0f));
  const std::vector<uint8_t> b = EncodeReplay(*Drive(DriveOutcome::Completed, 2, 300.0f));
  const fs::path file = dir / "best" / "chapter1-level04.dsreplay";
  std::string error;
  // A whole file is in place before the first round, so a child killed before it finishes any
  // write still leaves something to read.
  ASSERT_TRUE(ReplayStore::WriteAtomically(file, a, error)) << error;
  std::mt19937 random(11);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes b and a in turn until it is killed. The loop has no exit, so the child
      // never returns into the test runner.
      for (int i = 0;; ++i) {
        std::string e;
        ReplayStore::WriteAtomically(file, i % 2 ? a : b, e);
      }
    }
    usleep(std::uniform_int_distribution<useconds_t>(1'000, 30'000)(random));
    kill(child, SIGKILL);
    // Once the child is reaped it can no longer touch the file that is read next.
    waitpid(child, nullptr, 0);
    Replay r;
    ASSERT_TRUE(ReplayStore::ReadFile(file, r, error)) << "round " << round << ": " << error;
    EXPECT_TRUE(r.header.hits == 1 || r.header.hits == 2);
  }
  // Reading the best opens a new store on the folder, and that has to happen before the search for
  // leftovers below.
  EXPECT_EQ(BestOnDisk().first >= 1, true);
  bool leftover = false;
  for (const auto& e : fs::directory_iterator(dir / "best")) leftover |= e.path().extension() == ".tmp";
  EXPECT_FALSE(leftover) << "a new game clears what a killed write left";
}

}  // namespace
}  // namespace ds
