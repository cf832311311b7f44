// Every course can be completed: the autopilot drives the real car through the real physics from the start point to
// the finish, within the countdown, with no hit, through every checkpoint gate, signalling in every indicator zone.
// It keeps every traffic rule, so the driving examiner passes it with no fault. Each drive is recorded and played
// back, and must replay exactly.
#include <map>

#include "course_session.h"
#include "game/autopilot/autopilot.h"
#include "game/course/game_manager.h"
#include "game/guidance/instructions.h"
#include "game/roads/road_map.h"
#include "game/traffic/pedestrians.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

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
  if (const GameObject* gates = world().FindObject(level + "/Checkpoints")) {
    EXPECT_EQ(gates->childCount(), 0) << "every checkpoint gate is driven through in turn";
  }
  // The lawful drive passes its driving test without a single fault.
  const nlohmann::json faults = Get("Examiner.faults");
  std::string marked;
  for (const nlohmann::json& f : faults)
    marked += "\n  " + f["severity"].get<std::string>() + " " + f["rule"].get<std::string>() + ": " +
              f["text"].get<std::string>() + " at (" + std::to_string(f["position"][0].get<float>()) + ", " +
              std::to_string(f["position"][2].get<float>()) + ") t=" + std::to_string(f["time"].get<float>());
  EXPECT_EQ(Get("Examiner.verdict"), "passed") << marked;
  EXPECT_TRUE(faults.empty()) << marked;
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

// At a light it must stop for, the autopilot stands with its front short of the stop line, so the crossing the
// traffic paints past the line is never under the car: at a red it comes up to, and at an amber that lights just
// as it can still stop for it (the examiner's judgement), held on red after. City 1 has its crossing at the light;
// city 21 has a STOP line a metre past its light's line, each asking the car to stop.
TEST_F(CourseTest, AtALightTheAutopilotStopsWithItsFrontShortOfTheLineAndOffTheCrossing) {
  struct Case {
    const char* name;
    int levelNo;
    bool amber;
  } cases[] = {
      {"red in city 1", 0, false},
      {"amber just in time to stop, in city 1", 0, true},
      {"red at a STOP line and a light, city 21", 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCourse(1, c.levelNo);
    CloseStartPage(1, c.levelNo);
    Ok(std::string("set RoadMap.forcedPhase ") + (c.amber ? "green" : "red"));
    Ok("frames 1");
    const Pedestrians* walkers = nullptr;  // the shown level's
    for (Component* p : world().ComponentsOfType(Pedestrians::StaticClass()))
      if (static_cast<Pedestrians*>(p)->flow()) walkers = static_cast<Pedestrians*>(p);
    ASSERT_NE(walkers, nullptr) << "traffic paints the crossings at the lights";
    const RoadMap* map = walkers->gameObject().GetComponent<RoadMap>();
    ASSERT_NE(map, nullptr);
    Ok("autopilot on");
    VehicleController* car = VehicleController::ActivePlayer(world());
    ASSERT_NE(car, nullptr);
    const VehicleDef& def = car->vehicle()->Def();
    const float front = def.chassisHalfExtents.z - def.chassisOffset.z;
    const WayLine* line = nullptr;  // the light's line the car comes up to
    int still = 0, amberFor = -1;
    for (int frame = 0; frame < 60 * 60 && still < 60; ++frame) {
      Ok("frames 1");
      const Vec3 at = car->transform().position();
      const float v = car->speedKmh() / 3.6f;
      for (const StopLine& s : map->network().stopLines())
        if (s.kind == StopKind::Signal && s.line.Beside(at) && s.line.DistanceAhead(at) > 0.0f &&
            s.line.DistanceAhead(at) < 40.0f)
          line = &s.line;
      if (c.amber && amberFor < 0 && line && line->DistanceAhead(at) <= v * v / (2.0f * 3.5f) + 1.0f) {
        Ok("set RoadMap.forcedPhase amber");
        amberFor = 0;
      }
      if (amberFor >= 0 && ++amberFor == 60) Ok("set RoadMap.forcedPhase red");
      still = line && std::fabs(v) < 0.05f ? still + 1 : 0;
    }
    ASSERT_EQ(still, 60) << "the car came to a stop at the light";
    const Vec2 ahead = glm::normalize(Ground(car->transform().forward()));
    const Vec3 at = car->transform().position();
    const Vec3 nose = at + Vec3(ahead.x, 0.0f, ahead.y) * front;
    EXPECT_GT(line->DistanceAhead(nose), 0.0f) << "the front is short of the stop line";
    for (const Crossing& crossing : walkers->flow()->crossings()) {
      EXPECT_FALSE(crossing.Covers(nose)) << "the front is off the crossing";
      EXPECT_FALSE(crossing.Covers(at)) << "the car is off the crossing";
    }
    EXPECT_TRUE(Get("Examiner.faults").empty());
    Ok("autopilot off");
  }
}

}  // namespace
}  // namespace ds::test
