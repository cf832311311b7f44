// The per-frame paths (reads, and writes of the value a key already holds) must not allocate.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_util.h"

namespace ds {
namespace {

// Counts heap allocations over a thousand simulated frames of preference reads and repeated
// writes, and expects none. The keys get their values before counting starts, so each write in the
// loop repeats what is stored and must not cause a commit either.
TEST(SteadyFrame, ReadsAndUnchangedWritesDoNotAllocate) {
  test::TempDir dir;
  std::string error;
  auto store = PrefsStore::Open(dir / "prefs.sqlite3", error);
  ASSERT_TRUE(store) << error;
  const std::string longName(100, 'n');  // beyond any small-string buffer
  store->SetFloat("SoundSliderValue", 0.5f);
  store->SetFloat("MusicSliderValue", 0.25f);
  store->SetInt("ChapterThreeLevelUnlock", 4);
  store->SetString("CarName", longName);
  const uint64_t commits = store->commitCount();

  const uint64_t before = test::AllocationCount();
  float sum = 0.0f;
  for (int frame = 0; frame < 1000; ++frame) {
    store->SetFloat("SoundSliderValue", 0.5f);
    store->SetFloat("MusicSliderValue", 0.25f);
    store->SetInt("ChapterThreeLevelUnlock", 4);
    store->SetString("CarName", longName);
    sum += store->GetFloat("SoundSliderValue") + store->GetFloat("MusicSliderValue");
    // Missing keys are covered too; this name has 24 characters, so a temporary std::string made
    // from it would usually allocate.
    sum += static_cast<float>(store->GetInt("ChapterThreeLevelUnlock") + store->GetInt("NotThereAtAllLongKeyName"));
    sum += static_cast<float>(store->GetString("CarName").size() + store->GetString("MissingStringKey").size());
    sum += store->HasKey("Coins") ? 1.0f : 0.0f;
  }
  EXPECT_EQ(test::AllocationCount() - before, 0u);
  EXPECT_EQ(store->commitCount(), commits);
  // Uses the sum, so the reads cannot be optimised away.
  EXPECT_GT(sum, 0.0f);
}

}  // namespace
}  // namespace ds
