// Every course can be completed: the autopilot drives the real car through the real physics from the start point to
// the finish, within the countdown, with no hit, through every checkpoint gate, signalling in every indicator zone.
// Each drive is recorded and played back, and must replay exactly.
#include <map>

#include "course_session.h"
#include "game/autopilot/autopilot.h"
#include "game/course/game_manager.h"
#include "game/guidance/instructions.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

struct Course {
  int modeNo, levelNo;
};

std::string Name(const ::testing::TestParamInfo<Course>& info) {
  static const char* kChapters[] = {"", "City", "CarPark", "Ground"};
  return std::string(kChapters[info.param.modeNo]) + std::to_string(info.param.levelNo);
}

std::vector<Course> AllCourses() {
  std::vector<Course> all;
  for (int mode = 1; mode <= 3; ++mode)
    for (int level = 0; level < (mode == 1 ? 25 : mode == 2 ? 15 : 20); ++level) all.push_back({mode, level});
  return all;
}

class AutopilotTest : public CourseTest, public ::testing::WithParamInterface<Course> {};

TEST_P(AutopilotTest, DrivesTheCourseToItsFinishWithNoHitSignallingInEveryZone) {
  const Course c = GetParam();
  StartCourse(c.modeNo, c.levelNo);
  if (c.modeNo != 3) CloseStartPage(c.modeNo, c.levelNo);
  Ok("autopilot on");

  // The level's indicator zones, and whether each was seen satisfied before it was spent.
  std::map<const Instructions*, bool> zones;
  for (Component* z : world().ComponentsOfType(Instructions::StaticClass()))
    if (z->gameObject().activeInHierarchy()) zones[static_cast<const Instructions*>(z)] = false;

  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  std::string trail;  // where the car was at each hit, for the failure message
  int hits = 0;
  const int frameLimit = static_cast<int>(125.0 / world().time().deltaTime);
  for (int frame = 0; frame < frameLimit && gm->timerGoing; ++frame) {
    Ok("frames 1");
    if (getenv("TRACE") && frame % 30 == 0) {
      const Vec3 p = gm->vehicleBody->gameObject().transform().position();
      std::printf("TRACE t=%.1f at=(%.1f,%.2f,%.1f) v=%.1f target=%.1f seg=%d\n", frame / 60.0, p.x, p.y, p.z,
                  Get("VehicleController.speedKmh").get<float>(), Autopilot::instance->targetKmh,
                  Autopilot::instance->segment);
    }
    for (auto& [zone, satisfied] : zones)
      if (zone->rightIndicatorOn || zone->leftIndicatorOn) satisfied = true;
    if (gm->collisionCount != hits) {
      hits = gm->collisionCount;
      const Vec3 at = gm->vehicleBody->gameObject().transform().position();
      trail += " hit at (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ") in segment " +
               std::to_string(Autopilot::instance->segment) + ";";
    }
  }
  const Vec3 at = gm->vehicleBody->gameObject().transform().position();
  EXPECT_EQ(gm->collisionCount, 0) << trail;
  EXPECT_GT(gm->timeRemaining, 0.0f) << "completed within the countdown";
  EXPECT_FALSE(gm->timerGoing) << "the car stopped at (" << at.x << ", " << at.z << ") in segment "
                               << Autopilot::instance->segment << " after " << gm->elapsedTime << " s";
  // The drive was recorded; it ends as the completed panel shows.
  for (int frame = 0; frame < 200 && Ok("replay status")["state"] == "recording"; ++frame) Ok("frames 1");
  const nlohmann::json drove = Ok("hash");
  const nlohmann::json carAt = Obj("/Cars/Car0")["position"];
  EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
  EXPECT_FALSE(Shown("/Canvas/ContinuePanel"));
  for (const auto& [zone, satisfied] : zones) {
    EXPECT_TRUE(satisfied) << zone->gameObject().path() << " was never satisfied";
    EXPECT_FALSE(zone->gameObject().activeSelf()) << zone->gameObject().path() << " was never driven through";
  }
  static const char* kChapterNodes[] = {"", "/ChapterOne", "/ChapterTwo", "/ChapterThree"};
  const std::string level = std::string(kChapterNodes[c.modeNo]) + "/Level" + std::to_string(c.levelNo);
  if (const GameObject* gates = world().FindObject(level + "/Checkpoints"))
    EXPECT_EQ(gates->childCount(), 0) << "every checkpoint gate is driven through in turn";
  const float elapsed = gm->elapsedTime;
  // Played back in a course scene loaded afresh, the drive comes out the same, bit for bit: every state check taken
  // while it was recorded agrees, and so does the world at its end.
  Ok("replay watch");
  const nlohmann::json played = Ok("replay run");
  EXPECT_EQ(played["state"], "ended");
  EXPECT_TRUE(played["inStep"].get<bool>()) << "out of step after frame " << played.value("outOfStepAt", 0);
  EXPECT_EQ(played["objects"], drove["objects"]);
  EXPECT_EQ(played["course"], drove["course"]);
  EXPECT_EQ(Obj("/Cars/Car0")["position"], carAt);
  Ok("replay exit");
  EXPECT_EQ(GameManager::instance->elapsedTime, elapsed);
  RecordProperty("elapsed", std::to_string(elapsed));
  std::printf("%s: completed in %.1f s\n", Name({c, 0}).c_str(), elapsed);
}

INSTANTIATE_TEST_SUITE_P(Courses, AutopilotTest, ::testing::ValuesIn(AllCourses()), Name);

}  // namespace
}  // namespace ds::test
