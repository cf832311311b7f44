// The car in the real course scene, driven through the console the way a player or a script drives it.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "game/state/progress.h"

namespace ds::test {
namespace {

// Runs a headless game session on the real content and checks the car purely through console
// commands and their JSON replies. The fixture builds a fresh session with its own preferences
// file for each test. The test then loads the course, drives, signals, freezes and releases the
// car. Held input carries over from one command to the next, so the order of the commands matters.
class CourseSession : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    // The process id keeps parallel runs apart; the removal below clears leftovers of an earlier
    // run that had the same id.
    dir = std::filesystem::temp_directory_path() / ("ds-physics-course-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    HostOptions o;
    o.headless = true;
    o.contentDir = DS_CONTENT_DIR;
    o.prefsPath = dir / "prefs.sqlite3";
    std::string error;
    session = GameSession::Create(o, MakeHeadlessPlatform(o), SetUpGame, error);
    ASSERT_TRUE(session) << error;
  }
  void TearDown() override {
    // The session goes first, so nothing in it still uses files under `dir` when that is deleted.
    session.reset();
    std::filesystem::remove_all(dir);
  }
  nlohmann::json Ok(const std::string& line) {
    const nlohmann::json j = nlohmann::json::parse(session->console().Execute(line), nullptr, false);
    // Records a failure with the command and its reply, then carries on.
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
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
  // One frame passes between press and release, so the game sees the key held for a frame.
  Ok("frames 1");
  Ok("input key E up");
  Ok("frames 1");
  EXPECT_EQ(Ok("get VehicleController.indicatorState")["value"], 1) << "right indicator";

  Ok("call Rigidbody.FreezeAll");
  Ok("frames 1");
  const nlohmann::json held = Ok("get /Cars/Car0")["value"]["position"];
  Ok("wait 1");
  // The throttle axis is still at 1, so only the freeze holds the car; positions are compared
  // exactly.
  EXPECT_EQ(Ok("get /Cars/Car0")["value"]["position"], held);
  EXPECT_EQ(Ok("get Rigidbody.frozen")["value"], true);
  Ok("call Rigidbody.RemoveAllConstraints");
  Ok("wait 1");
  EXPECT_NE(Ok("get /Cars/Car0")["value"]["position"], held);
}

}  // namespace
}  // namespace ds::test
