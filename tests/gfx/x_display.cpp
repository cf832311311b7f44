/*
 * Makes sure there is an X server to connect to before a test opens a window. A DISPLAY that is
 * already set is taken as it is; otherwise Xvfb is looked up on PATH and started as a child, and
 * the number it writes to a pipe becomes DISPLAY for this process. The outcome, good or bad, is
 * worked out once and returned to every later caller.
 */
#include "x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ds::testing {
namespace {

bool IsOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream entries(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(entries, folder, ':')) {
    if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

class XvfbServer {
 public:
  ~XvfbServer() {
    // 0 means never started and -1 a failed fork; kill() would take them as the caller's process
    // group and as every process it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // Starts Xvfb with -displayfd, so the server itself picks a free display number and writes it back.
  std::string Start() {
    int fds[2];
    if (pipe(fds) != 0) return "cannot make a pipe to start Xvfb";
    pid_ = fork();
    if (pid_ < 0) return "cannot fork to start Xvfb";
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test, even when it crashes
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
      // from the parent.
      _exit(127);
    }
    // With the parent's write end closed, a child that dies gives end of file at once instead of a
    // 20 s wait.
    close(fds[1]);
    // The bytes "99\n" give "99", and so DISPLAY ":99".
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return "Xvfb did not start (no display number within 20 s)";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return {};
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace

std::string EnsureXDisplay() {
  static const std::string reason = []() -> std::string {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return {};
    if (!IsOnPath("Xvfb")) return "no DISPLAY and Xvfb is not installed (apt-get install xvfb)";
    static XvfbServer server;
    return server.Start();
  }();
  return reason;
}

}  // namespace ds::testing
