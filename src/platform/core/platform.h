#pragma once
// Small device services the game asks of the platform. The desktop host and the headless host each provide one.
#include <string>
#include <string_view>

namespace ds {

class Platform {
 public:
  virtual ~Platform() = default;
  // Keeps the display from dimming or locking while `awake` is true.
  virtual void SetKeepScreenAwake(bool awake) = 0;
  // Asks the host to end the app after the current frame.
  virtual void Quit() = 0;
  // Opens an outside link with the system's opener. Only http(s) and app-store links are accepted; returns false
  // (with an error log line) for anything else.
  virtual bool OpenUrl(std::string_view url) = 0;
  // A stable identifier of this device (kept in a platform file of its own, not in the game's store).
  virtual const std::string& DeviceId() = 0;
};

// True for "https://…", "http://…" and "market://…" / "itms-apps://…" store links with no control characters.
bool IsOpenableUrl(std::string_view url);

}  // namespace ds
