/*
 * Steers recording and playback by text commands and reads back the end state on which the two
 * must agree. RunUntilDriveEnds stops with the result panel up, which End needs for its texts;
 * PlayBack then brings the world to its end again for a second End.
 */
#include "replay_session.h"

#include <ostream>

namespace ds::test {

std::ostream& operator<<(std::ostream& out, const DriveEnd& e) {
  return out << "objects " << e.objects << ", course " << e.course << ", hits " << e.hits << ", time " << e.time
             << ", car at " << e.carPosition.dump() << " turned " << e.carRotation.dump();
}

std::string ReplayTest::ReplayState() { return Ok("replay status").value("state", ""); }

void ReplayTest::RunUntilDriveEnds(int limit) {
  // The state is read before each frame, so a drive that has already ended runs none.
  for (int i = 0; i < limit && ReplayState() == "recording"; ++i) Ok("frames 1");
  ASSERT_NE(ReplayState(), "recording") << "the drive did not end";
}

DriveEnd ReplayTest::End(const std::string& panel) {
  const nlohmann::json h = Ok("hash");
  const nlohmann::json car = Obj(Get("GameManager.vehicleBody").get<std::string>());
  const std::string card = "/Canvas/" + panel + "/Card/";
  // The order follows DriveEnd's fields.
  return {h["objects"],    h["course"],    TextAt(card + "Hits/Value"), TextAt(card + "Time/Value"),
          car["position"], car["rotation"]};
}

void ReplayTest::PlayBack(const std::string& file) {
  Ok(file.empty() ? "replay watch" : "replay load " + file);
  const nlohmann::json status = Ok("replay run");
  EXPECT_EQ(status.value("state", ""), "ended");
  EXPECT_EQ(status.value("inStep", false), true) << status.dump();
  EXPECT_EQ(status["frame"], status["length"]);
}

}  // namespace ds::test
