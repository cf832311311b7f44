// Files the store cannot trust: damaged or foreign files are moved aside whole, bad rows are skipped one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "platform/prefs/prefs_store.h"
#include "prefs_test_util.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::AnyContains;
using test::ExecSql;
using test::OpenOrFail;
using test::ReadBytes;
using test::TakeErrors;
using test::TempDir;
using test::WriteBytes;

// Damages preference files in many ways and checks what opening them does. An unusable file is
// moved aside with its companions and an empty store takes its place, while single bad rows are
// skipped and the rest loads. The cases build their damage from one real store, made on first use,
// and compare directory snapshots from before and after opening. Reported errors collect until
// they are taken, so tests clear them before the step they check.
constexpr size_t kPage = 4096;

std::string RandomBytes(size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failing case can be repeated.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A real store spanning several pages, made once: its main file as left by a clean close, and the log of a later
// session that committed more and was still running.
struct RealFiles {
  std::string main;
  std::string log;
};
const RealFiles& RealStore() {
  // Built on the first call and shared by the cases after that.
  static const RealFiles files = [] {
    TempDir dir;
    const fs::path file = dir / "real.sqlite3";
    RealFiles made;
    {
      auto store = OpenOrFail(file);
      // 200 values of 150 characters are 30,000 bytes, more than seven pages, so cuts and
      // scribbles can land beyond the first page.
      for (int i = 0; i < 200; ++i) store->SetString("Key" + std::to_string(i), std::string(150, char('a' + i % 26)));
    }
    // Read after the scope above has closed the store, so the main file is complete without a log.
    made.main = ReadBytes(file);
    auto store = OpenOrFail(file);
    for (int i = 0; i < 20; ++i) store->SetInt("Later" + std::to_string(i), i);
    // Read while the store is open, because SQLite normally folds the log into the main file and
    // deletes it on a clean close.
    made.log = ReadBytes(file.string() + "-wal");
    EXPECT_FALSE(made.log.empty());
    return made;
  }();
  return files;
}

std::string Scribbled(std::string bytes) {
  // Overwrites the first 200 bytes of the third page and keeps the file's length; the input must
  // be longer than two pages.
  bytes.replace(2 * kPage, 200, RandomBytes(200, 7));
  return bytes;
}

// Every file and directory under `dir` (recursive, by relative path) with its bytes; directories map to "<dir>".
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    // Lock files are left out, as they hold no preferences and are not expected to move with the
    // store.
    if (name.ends_with(".lock")) continue;
    entries[name] = entry.is_directory() ? "<dir>" : ReadBytes(entry.path());
  }
  return entries;
}

// The name the damaged store was moved to, `prefs.sqlite3.corrupt-<time>`, or "" when there is none.
std::string AsideName(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("prefs.sqlite3.corrupt-")) continue;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      // Directory order is unspecified, so a companion file may be found first; cutting its suffix
      // gives the same base name either way.
      if (name.ends_with(suffix)) name.resize(name.size() - std::string_view(suffix).size());
    }
    return name;
  }
  return "";
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

const std::string& Main() { return RealStore().main; }

// The lambdas run only inside a test, so no store is built during static initialisation. The cuts
// differ in kind: one whole page, 3 * 4096 + 1000 = 13288 bytes ending within a page, and 60
// bytes, less than SQLite's 100-byte header.
const DamageCase kDamageCases[] = {
    {"TruncatedToHalf", [](const fs::path& f) { WriteBytes(f, Main().substr(0, Main().size() / 2)); }},
    {"TruncatedToOnePage", [](const fs::path& f) { WriteBytes(f, Main().substr(0, kPage)); }},
    {"TruncatedMidPage", [](const fs::path& f) { WriteBytes(f, Main().substr(0, 3 * kPage + 1000)); }},
    {"TruncatedInsideTheHeader", [](const fs::path& f) { WriteBytes(f, Main().substr(0, 60)); }},
    {"ScribbledPage", [](const fs::path& f) { WriteBytes(f, Scribbled(Main())); }},
    {"ScribbledPageWithItsLog",
     [](const fs::path& f) {
       // The log is intact and belongs to the undamaged file; the pair must still be moved
       // together.
       WriteBytes(f, Scribbled(Main()));
       WriteBytes(f.string() + "-wal", RealStore().log);
     }},
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(2 * kPage, 1)); }},
    {"ZeroLength", [](const fs::path& f) { WriteBytes(f, ""); }},
    {"ZeroLengthWithALog",
     [](const fs::path& f) {
       WriteBytes(f, "");
       WriteBytes(f.string() + "-wal", RealStore().log);
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
       // A healthy SQLite file, but without a preferences table.
       ExecSql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     }},
    {"PrefsTableOfAnotherShape",
     [](const fs::path& f) {
       // The table name is right, but it has two columns where the store's rows have three values.
       ExecSql(f, "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('Coins', 5)");
     }},
    {"DirectoryInItsPlace",
     [](const fs::path& f) {
       // The file inside must survive the move as well.
       fs::create_directory(f);
       WriteBytes(f / "keep.txt", "kept");
     }},
    {"LogWithoutItsStore", [](const fs::path& f) { WriteBytes(f.string() + "-wal", RealStore().log); }},
    {"RandomBytesWithALog",
     [](const fs::path& f) {
       WriteBytes(f, RandomBytes(kPage, 3));
       WriteBytes(f.string() + "-wal", RandomBytes(5000, 4));
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedStore, IsMovedAsideWholeAndTheStoreStartsEmpty) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  GetParam().make(file);
  const std::map<std::string, std::string> before = Snapshot(dir.path());
  ASSERT_FALSE(before.empty());
  // Drops errors reported so far, so the count below covers only this opening.
  TakeErrors();

  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->Dump().empty());
  const std::vector<std::string> errors = TakeErrors();
  // One error for the whole incident, even when a log is moved too.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(AnyContains(errors, "'" + file.string() + "' is not a usable preferences store")) << errors[0];

  // Every byte that was there is still there, under the aside name.
  const std::string aside = AsideName(dir.path());
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(AnyContains(errors, aside));
  const std::map<std::string, std::string> after = Snapshot(dir.path());
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(name.starts_with("prefs.sqlite3")) << name;
    // Keeps what follows the base name: `prefs.sqlite3-wal` must turn up as the aside name plus
    // `-wal`.
    const std::string moved = aside + name.substr(std::string_view("prefs.sqlite3").size());
    ASSERT_TRUE(after.contains(moved)) << moved;
    EXPECT_TRUE(after.at(moved) == bytes) << moved << " differs from the original " << name;
  }

  // The fresh store is a real one.
  store->SetInt("Coins", 80);
  // Closed and reopened, so the value has to come from the file.
  store.reset();
  store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 80);
  EXPECT_TRUE(TakeErrors().empty());
}

TEST(DamagedStore, ASecondDamageInTheSameSecondKeepsBothFiles) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  WriteBytes(file, "first");
  // Opens and closes at once, which moves the damaged file aside and leaves a fresh store behind.
  OpenOrFail(file).reset();
  WriteBytes(file, "second");  // the fresh store damaged again, most likely within the same second
  OpenOrFail(file).reset();
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) kept.push_back(ReadBytes(entry.path()));
  }
  // Sorted because directory order is unspecified.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
  // Clears the expected errors so that they do not reach a later test.
  TakeErrors();
}

TEST(BadRows, AreSkippedWithAnErrorEachAndTheRestLoads) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = OpenOrFail(file);
    store->SetInt("Coins", 500);
    store->SetFloat("SoundSliderValue", 0.5f);
    store->SetString("CarName", "Sedan");
  }
  // Each pair is a key and the type code and value of its row. Codes 1, 2 and 3 stand for int,
  // float and string. 4294967296 is 2^32, too big for 32 bits, and 1e300 is far beyond the largest
  // float.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"UnknownCode", "9, 1"},        {"NoCode", "NULL, 1"},           {"IntAsText", "1, 'five'"},
      {"IntTooBig", "1, 4294967296"}, {"IntAsReal", "1, 1.5"},         {"IntNull", "1, NULL"},
      {"FloatAsText", "2, 'half'"},   {"FloatOutOfRange", "2, 1e300"}, {"FloatNull", "2, NULL"},
      {"StringAsInt", "3, 5"},        {"StringAsBlob", "3, x'00ff'"},  {"MissingCode", "0, 1"},
  };
  std::string sql = "BEGIN;";
  for (const auto& [key, rest] : bad) sql += "INSERT INTO prefs VALUES('" + key + "', " + rest + ");";
  // Written straight through SQL, as the store's typed setters could not produce such rows; the
  // store was closed before this.
  ExecSql(file, sql + "COMMIT;");
  TakeErrors();

  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins"), 500);
  EXPECT_EQ(store->GetFloat("SoundSliderValue"), 0.5f);
  EXPECT_EQ(store->GetString("CarName"), "Sedan");
  EXPECT_EQ(store->Dump().size(), 3u);
  const std::vector<std::string> errors = TakeErrors();
  // One error per bad row, twelve in all.
  EXPECT_EQ(errors.size(), bad.size());
  for (const auto& [key, rest] : bad) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_TRUE(AnyContains(errors, "skipping key '" + key + "'")) << key;
  }
  // Bad rows do not condemn the file, so it stays in place.
  EXPECT_TRUE(AsideName(dir.path()).empty());

  // Writing a skipped key replaces its bad row.
  store->SetInt("IntAsText", 5);
  store.reset();
  store = OpenOrFail(file);
  EXPECT_EQ(store->GetInt("IntAsText"), 5);
  // The other eleven rows were left in the file and are reported again on each opening.
  EXPECT_EQ(TakeErrors().size(), bad.size() - 1);
}

}  // namespace
}  // namespace ds
