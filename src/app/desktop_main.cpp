// The desktop game as main() starts it: the desktop host with the game installed.
#include <cstdio>

#include "app/desktop_host.h"
#include "app/game_setup.h"

namespace ds {

int RunDesktop(const HostOptions& options) {
  std::string error;
  std::unique_ptr<DesktopHost> host = DesktopHost::Create(options, SetUpGame, error);
  if (!host || !StartCommandLineReplay(host->session(), error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  return host->Run();
}

}  // namespace ds
