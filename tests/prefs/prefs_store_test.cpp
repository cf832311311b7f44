// What the game sees through the store: defaults, types, round trips, and which writes reach the disk.
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "prefs_test_util.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::AnyContains;
using test::OpenOrFail;
using test::TakeErrors;
using test::TempDir;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One write of any type, so tables can mix them.
struct Write {
  // Tells which of the fields below counts; the helpers leave the others at zero or empty.
  PrefType type;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};
Write Int(int32_t v) { return {PrefType::Int, v, 0.0f, {}}; }
Write Float(float v) { return {PrefType::Float, 0, v, {}}; }
Write Str(std::string v) { return {PrefType::String, 0, 0.0f, std::move(v)}; }

void Apply(PrefsStore& store, std::string_view key, const Write& w) {
  switch (w.type) {
    case PrefType::Int: store.SetInt(key, w.i); break;
    case PrefType::Float: store.SetFloat(key, w.f); break;
    case PrefType::String: store.SetString(key, w.s); break;
    // Missing stands for no write at all, so the store is left untouched.
    case PrefType::Missing: break;
  }
}

// Checks the key holds exactly `w` (floats bit for bit) and reads as a default through the other getters.
void ExpectHolds(const PrefsStore& store, std::string_view key, const Write& w) {
  SCOPED_TRACE(std::string(key));
  EXPECT_EQ(store.TypeOf(key), w.type);
  // The fallback values -7 and 0.25 differ from the getters' own defaults, so a getter that
  // ignores its argument or converts another type is noticed.
  EXPECT_EQ(store.GetInt(key, -7), w.type == PrefType::Int ? w.i : -7);
  // Compared as bits because 0.0f == -0.0f holds, and a lost sign would otherwise go unseen.
  EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key, 0.25f)),
            std::bit_cast<uint32_t>(w.type == PrefType::Float ? w.f : 0.25f));
  // A stored empty string and a missing one read the same here; the type check above tells them
  // apart.
  EXPECT_EQ(store.GetString(key), w.type == PrefType::String ? w.s : "");
}

// The same semantics hold for the in-memory store and the one on disk.
enum class Backing { Memory, File };

// Runs each TEST_P below once per backing, with a fresh store every time, so neither backing can
// drift from the shared rules.
class PrefsSemantics : public ::testing::TestWithParam<Backing> {
 protected:
  void SetUp() override {
    store_ = GetParam() == Backing::Memory ? PrefsStore::InMemory() : OpenOrFail(dir_ / "prefs.sqlite3");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use store_
    // without checking for null.
    ASSERT_TRUE(store_);
    TakeErrors();
  }
  // Declared before store_ and therefore destroyed after it: the store closes its files before the
  // directory is deleted.
  TempDir dir_;
  std::unique_ptr<PrefsStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backings, PrefsSemantics, ::testing::Values(Backing::Memory, Backing::File),
                         [](const auto& info) { return info.param == Backing::Memory ? "Memory" : "File"; });

TEST_P(PrefsSemantics, MissingKeysReadAsDefaultsAndReadingCreatesNothing) {
  PrefsStore& s = *store_;
  EXPECT_EQ(s.GetInt("Coins"), 0);
  EXPECT_EQ(s.GetInt("Coins", 500), 500);
  EXPECT_EQ(s.GetFloat("SoundSliderValue"), 0.0f);
  EXPECT_EQ(s.GetFloat("SoundSliderValue", 0.5f), 0.5f);
  EXPECT_EQ(s.GetString("CarName"), "");
  EXPECT_EQ(s.TypeOf("Coins"), PrefType::Missing);
  EXPECT_FALSE(s.HasKey("Coins"));
  EXPECT_FALSE(s.HasKey("SoundSliderValue"));
  // The reads above, with and without a default, must not have stored what they returned.
  EXPECT_TRUE(s.Dump().empty());
}

TEST_P(PrefsSemantics, ReadsOfAnotherTypeGiveTheDefault) {
  const std::vector<std::pair<std::string, Write>> stored = {
      {"AnInt", Int(5)}, {"AFloat", Float(0.75f)}, {"AString", Str("Sedan")}, {"AnEmptyString", Str("")}};
  // All keys are written before any is checked, so a write that disturbs another key shows up too.
  for (const auto& [key, w] : stored) Apply(*store_, key, w);
  for (const auto& [key, w] : stored) ExpectHolds(*store_, key, w);
  // Presence does not depend on the value: the empty string counts as a stored key although it
  // reads like a missing one.
  for (const auto& [key, w] : stored) EXPECT_TRUE(store_->HasKey(key)) << key;
}

TEST_P(PrefsSemantics, KeysAreCaseSensitive) {
  store_->SetInt("Coins", 80);
  store_->SetInt("coins", 3);
  EXPECT_EQ(store_->GetInt("Coins"), 80);
  EXPECT_EQ(store_->GetInt("coins"), 3);
  EXPECT_FALSE(store_->HasKey("COINS"));
}

TEST_P(PrefsSemantics, WritingAnotherTypeReplacesTypeAndValue) {
  // Every step changes the type. The last three go through 0, "" and 0.0, where the value alone
  // looks like a default and just the recorded type shows that the write took effect.
  const std::vector<Write> writes = {Int(3), Str("x"), Float(-1.5f), Int(0), Str(""), Float(0.0f)};
  for (const Write& w : writes) {
    Apply(*store_, "Key", w);
    ExpectHolds(*store_, "Key", w);
    const std::vector<PrefsStore::Entry> dump = store_->Dump();
    // One entry, not one per type: the new value must replace the old one rather than sit beside
    // it.
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0].type, w.type);
  }
}

TEST_P(PrefsSemantics, NaNIsRefusedWithAnErrorAndTheKeyKeepsItsValue) {
  store_->SetFloat("MusicSliderValue", 0.5f);
  const uint64_t commits = store_->commitCount();
  store_->SetFloat("MusicSliderValue", kNaN);
  EXPECT_EQ(store_->GetFloat("MusicSliderValue"), 0.5f);
  // A negative NaN on a key that does not exist yet: it must be refused as well, and the refusal
  // must not create the key.
  store_->SetFloat("Fresh", -kNaN);
  EXPECT_FALSE(store_->HasKey("Fresh"));
  EXPECT_EQ(store_->commitCount(), commits);
  const std::vector<std::string> errors = TakeErrors();
  // One error for each of the two refused writes. The valid write before them logs nothing.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(AnyContains(errors, "NaN for 'MusicSliderValue'"));
}

TEST_P(PrefsSemantics, DumpListsEveryKeySortedWithUnusedFieldsEmpty) {
  store_->SetString("b", "two");
  store_->SetInt("a", 1);
  store_->SetFloat("c", 3.0f);
  store_->SetInt("B", 9);  // upper case sorts first
  const std::vector<PrefsStore::Entry> dump = store_->Dump();
  // The order is by byte value: 'B' is 66 and 'a' is 97, so "B" comes before "a" although it was
  // written last.
  ASSERT_EQ(dump.size(), 4u);
  EXPECT_EQ(dump[0].key, "B");
  EXPECT_EQ(dump[1].key, "a");
  EXPECT_EQ(dump[2].key, "b");
  EXPECT_EQ(dump[3].key, "c");
  EXPECT_EQ(dump[1].type, PrefType::Int);
  EXPECT_EQ(dump[1].i, 1);
  EXPECT_EQ(dump[1].f, 0.0f);
  EXPECT_EQ(dump[1].s, "");
  EXPECT_EQ(dump[2].i, 0);
  EXPECT_EQ(dump[2].s, "two");
  EXPECT_EQ(dump[3].f, 3.0f);
}

// Values at the edges of each type, and keys and strings that would break SQL built by splicing text.
const std::vector<std::pair<std::string, Write>>& EdgeValues() {
  // Built once and shared, so the writing and the checking loops see the same list. The texts with
  // a NUL inside are given an explicit length, 3 and 7, since a plain literal would end at the
  // NUL. The empty key is an ordinary key here.
  static const std::vector<std::pair<std::string, Write>> values = {
      {"Coins", Int(500)},
      {"IntMin", Int(INT32_MIN)},
      {"IntMax", Int(INT32_MAX)},
      {"Minus", Int(-1)},
      {"Half", Float(0.5f)},
      {"NegZero", Float(-0.0f)},
      {"Inf", Float(kInf)},
      {"NegInf", Float(-kInf)},
      {"FloatMax", Float(FLT_MAX)},
      {"Denormal", Float(std::numeric_limits<float>::denorm_min())},
      {"Third", Float(1.0f / 3.0f)},
      {"Empty", Str("")},
      {"Unicode", Str("Fahrschule \xc3\xbc \xe2\x9c\x93")},
      {"Quotes", Str("x'); DROP TABLE prefs; --")},
      {"EmbeddedNul", Str(std::string("a\0b", 3))},
      {"NotUtf8", Str("\xff\xfe\x80")},
      {"Big", Str(std::string(1 << 20, 'q'))},
      {"", Int(42)},
      {std::string("key\0nul", 7), Int(7)},
      {"'; DELETE FROM prefs; --", Str("still here")},
      {"PaintColorSedan12", Int(2)},
  };
  return values;
}

TEST(PrefsStore, EveryValueSurvivesReopenExactly) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    // Written first as an int and at the end as a string, so the reopened file must hold the later
    // type and not the first row.
    store->SetInt("Replaced", 1);
    for (const auto& [key, w] : EdgeValues()) Apply(*store, key, w);
    store->SetString("Replaced", "now a string");
  }
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  for (const auto& [key, w] : EdgeValues()) ExpectHolds(*store, key, w);
  ExpectHolds(*store, "Replaced", Str("now a string"));
  // The extra one is "Replaced". A higher number would mean that a replaced key had left a second
  // entry behind.
  EXPECT_EQ(store->Dump().size(), EdgeValues().size() + 1);
  // Loaded values count as unchanged: writing them again touches nothing.
  for (const auto& [key, w] : EdgeValues()) Apply(*store, key, w);
  // The counter starts at zero for each opened store and loading does not raise it, so zero means
  // that none of the repeated writes was taken for a change.
  EXPECT_EQ(store->commitCount(), 0u);
  EXPECT_TRUE(TakeErrors().empty());
}

TEST(PrefsStore, OnlyWritesThatChangeSomethingCommit) {
  struct Case {
    const char* name;
    std::optional<Write> before;  // nullopt: the key is missing
    Write write;
    bool commits;
  };
  // A write counts as a change if the type or the exact bits differ. Going from 0.0 to -0.0
  // commits although the two compare equal, and so does int 0 to float 0. Writing a default to a
  // missing key commits too, because the key then exists.
  const std::vector<Case> cases = {
      {"same int", Int(5), Int(5), false},
      {"other int", Int(5), Int(6), true},
      {"same float", Float(0.5f), Float(0.5f), false},
      {"same infinity", Float(kInf), Float(kInf), false},
      {"other float", Float(0.5f), Float(0.25f), true},
      {"zero to negative zero", Float(0.0f), Float(-0.0f), true},
      {"same string", Str("Sedan"), Str("Sedan"), false},
      {"other string", Str("Sedan"), Str("Sedan "), true},
      {"int zero to float zero", Int(0), Float(0.0f), true},
      {"float to int", Float(1.0f), Int(1), true},
      {"string to int", Str("1"), Int(1), true},
      {"missing to zero", std::nullopt, Int(0), true},
      {"missing to empty string", std::nullopt, Str(""), true},
  };
  TempDir dir;
  auto store = OpenOrFail(dir / "prefs.sqlite3");
  ASSERT_TRUE(store);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a key of its own, Key0 to Key12, so no case starts from what another left
    // behind.
    const std::string key = "Key" + std::to_string(n++);
    if (c.before) Apply(*store, key, *c.before);
    // Taken after the preparing write, so just the write under test is counted. For "other int",
    // storing 6 over 5 adds one, and the repeat of 6 adds none.
    const uint64_t commits = store->commitCount();
    Apply(*store, key, c.write);
    EXPECT_EQ(store->commitCount(), commits + (c.commits ? 1 : 0));
    ExpectHolds(*store, key, c.write);
    Apply(*store, key, c.write);  // a repeat never commits
    EXPECT_EQ(store->commitCount(), commits + (c.commits ? 1 : 0));
  }
}

TEST(PrefsStore, ABatchIsOneCommitOfItsChangedWritesAndNestedBatchesJoinTheOutermost) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 1000);
  store->SetInt("ActiveCar", 0);
  const uint64_t commits = store->commitCount();
  {
    // The batch lasts as long as this named object; its end at the closing brace is what commits.
    const PrefsStore::Batch purchase(*store);
    store->SetInt("ActiveCar", 1);
    EXPECT_EQ(store->GetInt("ActiveCar"), 1) << "reads see a write of an open batch at once";
    store->SetInt("Coins", 200);
    store->SetInt("Coins", 200);  // unchanged: no I/O even inside a batch
    {
      // The end of this inner batch must not commit, or a kill between the two closing braces
      // could leave half of the purchase on disk.
      const PrefsStore::Batch inner(*store);
      store->SetString("CarName", "Sedan");
      store->SetInt("Player1", 1);
    }
    EXPECT_EQ(store->commitCount(), commits) << "nothing is committed before the outermost batch ends";
    store->Flush();  // runs when the batch ends
  }
  // One commit covers the four changed keys: ActiveCar, Coins, CarName and Player1.
  EXPECT_EQ(store->commitCount(), commits + 1);
  {
    const PrefsStore::Batch unchanged(*store);
    store->SetInt("Coins", 200);
    store->SetString("CarName", "Sedan");
  }
  EXPECT_EQ(store->commitCount(), commits + 1) << "a batch that changed nothing commits nothing";
  // Closed explicitly first: a plain assignment would open the file again while the old store
  // still holds it, and be refused.
  store.reset();
  store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 200);
  EXPECT_EQ(store->GetInt("ActiveCar"), 1);
  EXPECT_EQ(store->GetInt("Player1"), 1);
  EXPECT_EQ(store->GetString("CarName"), "Sedan");
  EXPECT_TRUE(TakeErrors().empty());
}

TEST(PrefsStore, ABatchOnAnInMemoryStoreIsPlainWrites) {
  auto store = PrefsStore::InMemory();
  {
    const PrefsStore::Batch batch(*store);
    store->SetInt("Coins", 5);
    store->Flush();
  }
  EXPECT_EQ(store->GetInt("Coins"), 5);
  // With no file behind it, the store counts no commits, and neither the batch nor the flush may
  // need one.
  EXPECT_EQ(store->commitCount(), 0u);
}

TEST(PrefsStore, FlushPutsEveryCommitIntoTheMainFile) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  OpenOrFail(file).reset();  // closing checkpoints, so the main file starts out complete
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  store->SetInt("MY_REWARD_KEY", 300);
  store->SetString("CarName", "Sedan");
  // Committed transactions sit in the log until a checkpoint; a copy of the main file alone lacks them.
  fs::copy_file(file, dir / "before.sqlite3");
  store->Flush();
  fs::copy_file(file, dir / "after.sqlite3");
  store->Flush();  // nothing new: a no-op
  // The copies were made without the log file beside them, so each opens with just what the main
  // file held at that moment. The one taken before the flush therefore lacks the reward, and the
  // later one has it.
  auto before = OpenOrFail(dir / "before.sqlite3");
  auto after = OpenOrFail(dir / "after.sqlite3");
  ASSERT_TRUE(before && after);
  EXPECT_FALSE(before->HasKey("MY_REWARD_KEY"));
  EXPECT_EQ(after->GetInt("MY_REWARD_KEY"), 300);
  EXPECT_EQ(after->GetString("CarName"), "Sedan");
  EXPECT_TRUE(TakeErrors().empty());
}

TEST(PrefsStore, DefaultPathFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME is treated as if it were unset, so the path falls back to
  // the one under HOME.
  const std::vector<Case> cases = {
      {"/data", "/home/p", "/data/drivingschool/prefs.sqlite3"},
      {nullptr, "/home/p", "/home/p/.local/share/drivingschool/prefs.sqlite3"},
      {"", "/home/p", "/home/p/.local/share/drivingschool/prefs.sqlite3"},
      {"relative/dir", "/home/p", "/home/p/.local/share/drivingschool/prefs.sqlite3"},
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The texts are copied because setenv may invalidate what getenv returned. Afterwards the old
  // pointers serve just to tell a variable that was unset from one that was empty.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(PrefsStore::DefaultPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  // The environment belongs to the whole process, so the old values are put back for the tests
  // that follow.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
}

TEST(PrefsStore, OpenCreatesMissingDirectories) {
  TempDir dir;
  const fs::path file = dir / "a/b/drivingschool/prefs.sqlite3";
  // The store closes at the end of this statement; otherwise the second open on the next line
  // would be refused.
  OpenOrFail(file)->SetInt("Coins", 500);
  EXPECT_EQ(OpenOrFail(file)->GetInt("Coins"), 500);
}

}  // namespace
}  // namespace ds
