#pragma once
// The on-disk side of the preferences store: one SQLite file, opened once, written one value per transaction.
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

  // Commits one value before returning; on failure logs an error line and returns false.
  bool Save(std::string_view key, const PrefValue& value);
  // Copies committed transactions from the log into the main file, syncing both (no-op when nothing is new).
  void Checkpoint();
  // Transactions committed since the file was opened.
  uint64_t commitCount() const { return commits_; }

 private:
  PrefsFile(std::filesystem::path path, std::unique_ptr<FileLock> lock, sqlite3* db, sqlite3_stmt* upsert);

  std::filesystem::path path_;
  std::unique_ptr<FileLock> lock_;
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  uint64_t commits_ = 0;
  uint64_t checkpointedCommits_ = 0;
};

}  // namespace ds
