#pragma once
// The desktop's device services: the screen saver held off while the game asks, quit at the end of the frame,
// outside links opened with the desktop's opener (xdg-open), the device id in a file beside the store.
#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/host/session.h"

namespace ds {

class DesktopPlatform : public HeadlessPlatform {
 public:
  explicit DesktopPlatform(std::filesystem::path deviceIdFile) : HeadlessPlatform(std::move(deviceIdFile)) {}
  ~DesktopPlatform() override;
  // Needs SDL video started (the window is opened before the game).
  void SetKeepScreenAwake(bool awake) override;
  // Runs the opener with the link as one argument, never through a shell; only for IsOpenableUrl links.
  bool OpenUrl(std::string_view url) override;

 private:
  void ReapOpeners();
  std::vector<pid_t> openers_;  // opener processes not yet waited for
};

}  // namespace ds
