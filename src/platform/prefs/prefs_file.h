#pragma once
// The on-disk side of the preferences store: one SQLite file, opened once, written one value per transaction, or
// several in one transaction between BeginBatch and EndBatch.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ds {

class FileLock;

class PrefsFile {
 public:
  using Row = std::pair<std::string, PrefValue>;

  // Opens the store at `path`, creating it and its directory when missing, and appends its valid rows to `rows`.
  // A damaged or foreign file is moved aside and replaced by an empty store. Returns nullptr and sets `error`
  // when no usable file can be had (locked by another game, read-only, no directory).
  static std::unique_ptr<PrefsFile> Open(const std::filesystem::path& path, std::vector<Row>& rows, std::string& error);
  ~PrefsFile();
  PrefsFile(const PrefsFile&) = delete;
  PrefsFile& operator=(const PrefsFile&) = delete;

  // Commits one value before returning; on failure logs an error line and returns false. Inside a batch the value
  // joins the batch's transaction instead, which the first such write opens.
  bool Save(std::string_view key, const PrefValue& value);
  // From here to EndBatch, Save adds to one transaction.
  void BeginBatch();
  // Commits the batch's writes together, if there were any. When any of them (or the commit) fails, none is kept on
  // disk: the transaction is rolled back, with one error line naming the keys; the values live in memory only.
  bool EndBatch();
  // Copies committed transactions from the log into the main file, syncing both (no-op when nothing is new).
  void Checkpoint();
  // Transactions committed since the file was opened.
  uint64_t commitCount() const { return commits_; }

 private:
  PrefsFile(std::filesystem::path path, std::unique_ptr<FileLock> lock, sqlite3* db, sqlite3_stmt* upsert);
  // Runs the upsert of one value; the failure, or "".
  std::string Upsert(std::string_view key, const PrefValue& value);
  // Why writes no longer reach the file, or "".
  std::string MovedProblem() const;

  std::filesystem::path path_;
  std::unique_ptr<FileLock> lock_;
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  uint64_t commits_ = 0;
  uint64_t checkpointedCommits_ = 0;
  bool inBatch_ = false;
  bool batchOpen_ = false;              // the batch's transaction has begun
  std::string batchFailure_;            // why a write of the batch failed: the batch is rolled back
  std::vector<std::string> batchKeys_;  // for the message when the batch cannot be kept
};

}  // namespace ds
