#pragma once
// The course fixture with what replay tests look at: the recorder's state, the world's hashes at the end of a
// recorded drive, and playing a drive back to its end.
#include <string>

#include "course_session.h"

namespace ds::test {

// What a drive and its playback must agree on at the drive's last frame.
struct DriveEnd {
  std::string objects, course;  // hashes
  std::string hits, time;       // the result panel's texts
  nlohmann::json carPosition, carRotation;
  bool operator==(const DriveEnd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DriveEnd& end);

class ReplayTest : public CourseTest {
 protected:
  // The recorder's or the player's state ("recording", "playing", "ended", ...).
  std::string ReplayState();
  // Runs frames until the drive being recorded has ended (its result panel shows), at most `limit`.
  void RunUntilDriveEnds(int limit = 1200);
  // The state to compare; `panel` is "CompletePanel" or "FailedPanel".
  DriveEnd End(const std::string& panel);
  // Plays the last drive (or `file`) back to its end; the player must stay in step with the recording.
  void PlayBack(const std::string& file = "");
  std::filesystem::path ReplaysDir() const { return dir / "replays"; }
};

}  // namespace ds::test
