/*
 * Carries out the desktop's device requests: the awake wish goes to SDL's screen saver, and links
 * go to a spawned xdg-open whose process id is kept until it has been collected.
 */
#include "app/desktop_platform.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/log.h"

// POSIX leaves it to the program to declare this; the opener inherits our environment through it.
extern char** environ;

namespace ds {

DesktopPlatform::~DesktopPlatform() { ReapOpeners(); }

void DesktopPlatform::SetKeepScreenAwake(bool awake) {
  HeadlessPlatform::SetKeepScreenAwake(awake);
  if (awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool DesktopPlatform::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    LogError("refusing to open link: " + std::string(url));
    return false;
  }
  ReapOpeners();
  std::string program = "xdg-open";
  std::string link(url);
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror takes that result and not errno.
  // True below means the opener started, not that a page opened.
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    LogError("cannot open link " + link + ": xdg-open: " + std::strerror(failed));
    return false;
  }
  openers_.push_back(pid);
  LogInfo("open link: " + link);
  return true;
}

// waitpid with WNOHANG gives 0 for a child still running, which stays listed; a collected child or
// an error drops the entry.
void DesktopPlatform::ReapOpeners() {
  // The opener hands the link to the browser and exits; collect it so it leaves no zombie.
  std::erase_if(openers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace ds
