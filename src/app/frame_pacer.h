#pragma once
// Holds the desktop run to the player's frame-rate cap. Each frame is due one interval after the one before, so the
// rate averages the cap exactly although a sleep is only good to the millisecond; a frame that came more than an
// interval late starts the schedule anew instead of being followed by a burst of catching up.
#include <cstdint>

namespace ds {

class FramePacer {
 public:
  // Frames per second at most; 0: no cap.
  void SetCap(int32_t framesPerSecond);
  int32_t cap() const { return cap_; }
  // Returns once the next frame may start (at once without a cap).
  void Wait();

 private:
  int32_t cap_ = 0;
  uint64_t interval_ = 0;  // performance-counter ticks
  uint64_t due_ = 0;       // when the next frame may start; 0 before the first
};

}  // namespace ds
