#include "platform/prefs/prefs_file.h"

#include <sqlite3.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <span>

#include "platform/core/log.h"
#include "platform/prefs/file_lock.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// Marks a file as this game's store in the SQLite header ("DSPF").
constexpr int kApplicationId = 0x44535046;
// SQLite keeps this text verbatim in sqlite_schema, which is how an existing file is recognised as ours.
constexpr std::string_view kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// The main file, then the log files SQLite may keep beside it.
constexpr const char* kFileSuffixes[] = {"", "-wal", "-shm", "-journal"};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Why a file cannot be used. A damaged or foreign file is moved aside; any other problem fails Open.
struct Problem {
  bool damaged = false;
  std::string reason;  // empty: no problem
  explicit operator bool() const { return !reason.empty(); }
};

Problem SqliteProblem(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  return {primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB, sqlite3_errmsg(db)};
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string_view();
}

// Runs `sql`, handing each result row to `onRow`.
template <class OnRow>
Problem Query(sqlite3* db, const char* sql, OnRow&& onRow) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) onRow(stmt);
  }
  Problem problem = rc == SQLITE_DONE ? Problem{} : SqliteProblem(db, rc);
  sqlite3_finalize(stmt);
  return problem;
}

Problem Exec(sqlite3* db, const std::string& sql) {
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Problem{} : SqliteProblem(db, rc);
}

// Turns one stored row into a value, or logs why it is skipped.
void ReadRow(sqlite3_stmt* stmt, const fs::path& file, std::vector<PrefsFile::Row>& rows) {
  std::string key(ColumnText(stmt, 0));
  const int64_t code = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : -1;
  const int storage = sqlite3_column_type(stmt, 2);
  PrefValue value;
  const char* bad = nullptr;
  if (code == static_cast<int64_t>(PrefType::Int)) {
    const int64_t i = sqlite3_column_int64(stmt, 2);
    if (storage == SQLITE_INTEGER && i >= INT32_MIN && i <= INT32_MAX) {
      value = {PrefType::Int, static_cast<int32_t>(i), 0.0f, {}};
    } else {
      bad = "its value is not a 32-bit integer";
    }
  } else if (code == static_cast<int64_t>(PrefType::Float)) {
    const double d = sqlite3_column_double(stmt, 2);
    if (storage == SQLITE_FLOAT && (std::isinf(d) || std::fabs(d) <= FLT_MAX)) {
      value = {PrefType::Float, 0, static_cast<float>(d), {}};
    } else {
      bad = "its value is not a 32-bit float";
    }
  } else if (code == static_cast<int64_t>(PrefType::String)) {
    if (storage == SQLITE_TEXT) {
      value = {PrefType::String, 0, 0.0f, std::string(ColumnText(stmt, 2))};
    } else {
      bad = "its value is not text";
    }
  } else {
    bad = "its type code is unknown";
  }
  if (bad) {
    LogError("prefs: skipping key '" + key + "' in '" + file.string() + "': " + bad);
    return;
  }
  rows.emplace_back(std::move(key), std::move(value));
}

// Checks that an existing file is a sound store of ours and reads its rows. Reads only: nothing is written to a
// file before it is known to be ours.
Problem ReadStore(sqlite3* db, const fs::path& file, std::vector<PrefsFile::Row>& rows) {
  int applicationId = 0;
  Problem problem =
      Query(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  if (problem) return problem;
  int objects = 0;
  bool hasTable = false;
  problem = Query(db, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* s) {
    ++objects;
    hasTable =
        hasTable || (ColumnText(s, 0) == "table" && ColumnText(s, 1) == "prefs" && ColumnText(s, 2) == kCreateTable);
  });
  if (problem) return problem;
  if (applicationId == 0 && objects == 0) return {true, "it holds no data"};
  if (applicationId != kApplicationId || objects != 1 || !hasTable) return {true, "it belongs to another program"};
  std::string check;
  problem = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = ColumnText(s, 0);
  });
  if (problem) return problem;
  if (check != "ok") return {true, "it is damaged: " + check};
  return Query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) { ReadRow(s, file, rows); });
}

// Checks the magic string by hand, so SQLite never opens a file that is no database: it would delete a log file
// lying beside an empty one.
Problem CheckHeader(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return {false, std::string("cannot read it: ") + std::strerror(errno)};
  char magic[16] = {};
  in.read(magic, sizeof magic);
  if (in.gcount() == 0) return {true, "it is empty"};
  if (in.gcount() < 16 || std::memcmp(magic, "SQLite format 3", 16) != 0) return {true, "it is not an SQLite database"};
  return {};
}

Problem OpenDb(const fs::path& path, int flags, Db& db) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) return {false, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
  if (sqlite3_db_readonly(raw, "main") == 1) return {false, "the file is read-only"};
  // Closing checkpoints the log into the file and deletes the log. Until the file is known to be ours, closing must
  // leave a file that is about to be moved aside exactly as it was.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // FileLock already keeps other processes out, so SQLite may hold its own lock for good; in exclusive mode the
  // log index lives in heap memory (no -shm file, no shared memory mapping). Must come before the first read.
  return Exec(raw, "PRAGMA locking_mode = EXCLUSIVE");
}

// WAL with synchronous=NORMAL: a commit is one write() to the log and no fsync. It survives the process being
// killed right after the call returns (the kernel has the data) and the file never corrupts, but a power cut or an
// OS crash may roll back the last commits. FULL would fsync every commit (about 250 us instead of 32 us), and a
// dragged volume slider commits every frame.
Problem UseWal(sqlite3* db) {
  std::string mode;
  Problem problem = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (problem) return problem;
  if (mode != "wal") return {false, "cannot use a write-ahead log (journal mode stays '" + mode + "')"};
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Exec(db, "PRAGMA synchronous = NORMAL");
}

Problem CreateStore(const fs::path& path, Db& db) {
  Problem problem = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
  if (!problem) problem = UseWal(db.get());
  if (!problem) {
    problem = Exec(db.get(), "BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) + "; " +
                                 std::string(kCreateTable) + "; COMMIT");
  }
  return problem;
}

bool HasLogFiles(const fs::path& path) {
  std::error_code ec;
  for (const char* suffix : std::span(kFileSuffixes).subspan(1)) {
    if (fs::exists(fs::symlink_status(path.string() + suffix, ec))) return true;
  }
  return false;
}

// Renames the file and its log files to `<file>.corrupt-<unix time>` (log files keep their suffix, so the pair still
// opens together), never over an existing name. Sets `aside` to the new name.
bool MoveAside(const fs::path& path, std::string& aside, std::string& error) {
  const std::string base = path.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  std::error_code ec;
  aside = base;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)) || HasLogFiles(aside); ++n) {
    aside = base + "." + std::to_string(n);
  }
  for (const char* suffix : kFileSuffixes) {
    const std::string from = path.string() + suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      error = "cannot move damaged preferences file '" + from + "' aside: " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<PrefsFile> PrefsFile::Open(const fs::path& path, std::vector<Row>& rows, std::string& error) {
  rows.clear();
  const std::string name = path.string();
  if (!path.has_filename()) {
    error = "no preferences file name in '" + name + "'";
    return nullptr;
  }
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      error = "cannot create directory '" + path.parent_path().string() + "': " + ec.message();
      return nullptr;
    }
  }
  std::unique_ptr<FileLock> lock = FileLock::Acquire(name + ".lock", error);
  if (!lock) return nullptr;

  // A link whose target is gone (a moved folder, an unplugged drive) holds the player's progress somewhere else:
  // starting an empty store in its place would quietly lose it.
  if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(fs::status(path, ec))) {
    error = "cannot open preferences store '" + name + "': it is a link to '" + fs::read_symlink(path, ec).string() +
            "', which does not exist";
    return nullptr;
  }
  Db db;
  Problem problem;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    problem = fs::is_regular_file(status) ? CheckHeader(path) : Problem{true, "it is not a regular file"};
    if (!problem) problem = OpenDb(path, SQLITE_OPEN_READWRITE, db);
    if (!problem) problem = ReadStore(db.get(), path, rows);
    if (!problem) problem = UseWal(db.get());
  } else if (HasLogFiles(path)) {
    // A log without its main file would be replayed into the new store.
    problem = {true, "its log file is left from a store that is gone"};
  }
  if (problem && !problem.damaged) {
    error = "cannot open preferences store '" + name + "': " + problem.reason;
    return nullptr;
  }
  if (problem) {
    db.reset();
    rows.clear();
    std::string aside;
    if (!MoveAside(path, aside, error)) return nullptr;
    LogError("prefs: '" + name + "' is not a usable preferences store (" + problem.reason + "); moved it to '" + aside +
             "' and starting with an empty store");
  }
  if (!db) {
    // The files present before we create anything: a failed create removes only what it made.
    bool existed[std::size(kFileSuffixes)];
    for (size_t i = 0; i < std::size(kFileSuffixes); ++i)
      existed[i] = fs::exists(fs::symlink_status(name + kFileSuffixes[i], ec));
    problem = CreateStore(path, db);
    if (problem) {
      db.reset();
      for (size_t i = 0; i < std::size(kFileSuffixes); ++i)
        if (!existed[i]) fs::remove(name + kFileSuffixes[i], ec);
      error = "cannot create preferences store '" + name + "': " + problem.reason;
      return nullptr;
    }
  }
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v3(db.get(), kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
    error = "cannot prepare writes to preferences store '" + name + "': " + sqlite3_errmsg(db.get());
    return nullptr;
  }
  LogInfo("prefs: opened '" + name + "' (" + std::to_string(rows.size()) + " keys)");
  return std::unique_ptr<PrefsFile>(new PrefsFile(path, std::move(lock), db.release(), upsert));
}

PrefsFile::PrefsFile(fs::path path, std::unique_ptr<FileLock> lock, sqlite3* db, sqlite3_stmt* upsert)
    : path_(std::move(path)), lock_(std::move(lock)), db_(db), upsert_(upsert) {}

PrefsFile::~PrefsFile() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);  // checkpoints and removes the log; lock_ is released after this
}

std::string PrefsFile::Upsert(std::string_view key, const PrefValue& value) {
  // Bound as parameters, never spliced into SQL; SQLITE_STATIC is safe because the statement is reset before
  // returning. An empty view may have a null data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text64(upsert_, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
  switch (value.type) {
    case PrefType::Int: sqlite3_bind_int(upsert_, 3, value.i); break;
    case PrefType::Float: sqlite3_bind_double(upsert_, 3, value.f); break;
    case PrefType::String:
      sqlite3_bind_text64(upsert_, 3, value.s.data(), value.s.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    case PrefType::Missing: sqlite3_bind_null(upsert_, 3); break;
  }
  const int rc = sqlite3_step(upsert_);
  std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  return failure;
}

std::string PrefsFile::MovedProblem() const {
  int moved = 0;
  // Writes to a deleted file succeed but reach nothing anyone will read again.
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
    return "the file was removed or replaced while the game runs";
  return {};
}

bool PrefsFile::Save(std::string_view key, const PrefValue& value) {
  if (inBatch_) {
    batchKeys_.emplace_back(key);
    if (batchFailure_.empty() && !batchOpen_) {
      // Without its BEGIN a write would commit on its own, so a failed BEGIN fails the whole batch.
      if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) batchOpen_ = true;
      else batchFailure_ = sqlite3_errmsg(db_);
    }
    if (batchFailure_.empty()) batchFailure_ = Upsert(key, value);
    return batchFailure_.empty();
  }
  std::string failure = Upsert(key, value);
  if (failure.empty()) failure = MovedProblem();
  if (!failure.empty()) {
    LogError("prefs: could not save '" + std::string(key) + "' to '" + path_.string() + "' (" + failure +
             "); the new value lives in memory only");
    return false;
  }
  ++commits_;
  return true;
}

void PrefsFile::BeginBatch() { inBatch_ = true; }

bool PrefsFile::EndBatch() {
  inBatch_ = false;
  std::string failure = std::move(batchFailure_);
  batchFailure_.clear();
  if (batchOpen_) {
    if (failure.empty() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      failure = sqlite3_errmsg(db_);
    if (failure.empty()) failure = MovedProblem();
    else if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  const bool committed = batchOpen_ && failure.empty();
  batchOpen_ = false;
  if (!failure.empty()) {
    std::string keys;
    for (const std::string& key : batchKeys_) keys += (keys.empty() ? "'" : ", '") + key + "'";
    LogError("prefs: could not save " + keys + " to '" + path_.string() + "' (" + failure +
             "); none of them is kept on disk, the new values live in memory only");
  }
  batchKeys_.clear();
  if (committed) ++commits_;
  return failure.empty();
}

void PrefsFile::Checkpoint() {
  if (checkpointedCommits_ == commits_) return;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
    LogError("prefs: could not flush '" + path_.string() + "': " + sqlite3_errmsg(db_));
    return;
  }
  checkpointedCommits_ = commits_;
}

}  // namespace ds
