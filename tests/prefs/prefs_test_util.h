#pragma once
// Helpers shared by the preferences store tests: scratch directories, file bytes, log capture, child processes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace ds::test {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Opens the store at `file`, failing the test (and returning nullptr) when it cannot.
std::unique_ptr<PrefsStore> OpenOrFail(const std::filesystem::path& file);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Error lines logged since the last call (info lines are dropped).
std::vector<std::string> TakeErrors();
// True when some line contains `part`.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part);

// Runs `body` in a forked child and returns what it returned; "child died: ..." when it did not exit normally.
// The child leaves with _exit, so nothing of the parent's (gtest, open stores) is torn down twice.
std::string RunInChild(const std::function<std::string()>& body);

// Runs SQL on a database file directly, bypassing the store; fails the test on error.
void ExecSql(const std::filesystem::path& file, const std::string& sql);

}  // namespace ds::test
