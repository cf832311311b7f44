/*
 * Gives the preferences tests their scratch directories, a checked way to open a store, raw file
 * and SQL access, log inspection and a way to run code in a forked child. Failures in setup are
 * reported to the running test. Logged errors are held until somebody takes them, so a test
 * empties them before the step it wants to judge.
 */
#include "prefs_test_util.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace ds::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp overwrites the X characters in place, so the string holds the real directory name
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "ds-prefs-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  path_ = pattern;
}

TempDir::~TempDir() {
  // Every call takes an error code, since a destructor must not throw; what cannot be deleted is
  // left behind.
  std::error_code ec;
  // Tests make read-only directories; give write access back so everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::unique_ptr<PrefsStore> OpenOrFail(const fs::path& file) {
  std::string error;
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(file, error);
  // A failure is recorded but does not stop the test, and null is returned, so callers check
  // before they go on.
  EXPECT_TRUE(store) << error;
  return store;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

std::vector<std::string> TakeErrors() {
  std::vector<std::string> errors;
  // Taking the lines empties the log, so lines of other levels are dropped here too.
  for (LogLine& line : TakeLogLines()) {
    if (line.level == LogLevel::Error) errors.push_back(std::move(line.text));
  }
  return errors;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The child must end inside this branch. Returning would run the rest of the parent's test a
    // second time and delete its directories.
    const std::string result = body();
    size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[4096];
  // Reads to the end before waiting: a child with more output than the pipe holds would block, and
  // both sides would wait forever.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child died: status " + std::to_string(status) + ", said: " + result;
  }
  return result;
}

void ExecSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in: " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

}  // namespace ds::test
