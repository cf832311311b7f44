// drivingschool: the game. `--headless` runs it without a window, driven by the console on stdin or --script.
#include <cstdio>

#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/host/session.h"

#ifdef DS_HAVE_DESKTOP
#include "app/desktop_host.h"
#endif

// Exits with 64 when the options cannot be parsed and with 1 when the session or its replay cannot
// start; otherwise the host's run or the console decides the result.
int main(int argc, char** argv) {
  ds::HostOptions options;
  std::string error;
  if (!ds::ParseHostOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 64;
  }
  // Has to come before the branch, since the desktop and the headless route both create sessions.
  ds::RegisterAllClasses();
#ifdef DS_HAVE_DESKTOP
  if (!options.headless) return ds::RunDesktop(options);
#else
  // Only a note: control falls through to the headless session below.
  if (!options.headless) std::fprintf(stderr, "info: this build has no desktop host; running headless\n");
#endif
  auto session = ds::GameSession::Create(options, ds::MakeHeadlessPlatform(options), ds::SetUpGame, error);
  if (!session || !ds::StartCommandLineReplay(*session, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  return ds::RunConsole(*session);
}
