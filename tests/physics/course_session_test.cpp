// The car in the real course scene, driven through the console the way a player or a script drives it.
#include <gtest/gtest.h>

#include "console_session.h"
#include "game/state/progress.h"

namespace ds::test {
namespace {

class CourseSession : public ::testing::Test, public ConsoleSession {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenGame()); }
  void TearDown() override { Close(); }
};

TEST_F(CourseSession, TheCourseCarDrivesSignalsAndFreezesFromTheConsole) {
  SharedMenuFields(session->world()).modeNo = 1;
  SharedMenuFields(session->world()).levelNo = 0;
  std::string error;
  ASSERT_TRUE(session->world().LoadSceneNow(2, error)) << error;
  Ok("frames 30");
  EXPECT_LT(Ok("get VehicleController.speedKmh")["value"].get<float>(), 0.5f) << "parked at the start";
  EXPECT_EQ(Ok("get VehicleController.gear")["value"], 1);

  Ok("input axis Vertical 1");
  Ok("wait 5");
  const float speed = Ok("get VehicleController.speedKmh")["value"].get<float>();
  EXPECT_GT(speed, 40.0f);
  EXPECT_LT(speed, 95.0f);
  EXPECT_GT(Ok("get VehicleController.rpm")["value"].get<float>(), 1000.0f);

  Ok("input key E down");
  Ok("frames 1");
  Ok("input key E up");
  Ok("frames 1");
  EXPECT_EQ(Ok("get VehicleController.indicatorState")["value"], 1) << "right indicator";

  Ok("call Rigidbody.FreezeAll");
  Ok("frames 1");
  const nlohmann::json held = Ok("get /Cars/Car0")["value"]["position"];
  Ok("wait 1");
  EXPECT_EQ(Ok("get /Cars/Car0")["value"]["position"], held);
  EXPECT_EQ(Ok("get Rigidbody.frozen")["value"], true);
  Ok("call Rigidbody.RemoveAllConstraints");
  Ok("wait 1");
  EXPECT_NE(Ok("get /Cars/Car0")["value"]["position"], held);
}

}  // namespace
}  // namespace ds::test
