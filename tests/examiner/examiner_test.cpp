// The driving examiner marks what the car really does on a real course: for each rule the lawful drive gives no
// fault and the unlawful one exactly the fault and the severity of the marking table. The car is placed where a case
// begins and driven through the player's controls; the lights are held at a phase from the console.
#include "examiner_drive.h"
#include "game/course/game_manager.h"
#include "game/roads/road_map.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {
namespace {

using Expect = std::vector<std::string>;

// The way to the first line of `kind` on the shown level's map, in its right-hand lane.
Lane ToLine(World& world, StopKind kind) {
  const RoadMap* map = world.FindObjectOfType<RoadMap>();
  EXPECT_NE(map, nullptr);
  for (const StopLine& s : map->network().stopLines())
    if (s.kind == kind) {
      const WayLine& l = s.line;
      const float heading = glm::degrees(std::atan2(-l.ahead.x, -l.ahead.y));
      return {Ground(l.at) - RightOf(l.ahead) * (0.5f * l.halfWidth), heading, 0.5f * l.halfWidth};
    }
  ADD_FAILURE() << "no such line on the level";
  return {};
}

// City 1's first straight, northwards in its right-hand lane: a 50 limit (the city's own) and nothing in the way.
constexpr Lane kCityNorth{{0.0f, -40.0f}, 0.0f, 2.75f};

TEST_F(ExaminerTest, SpeedIsMarkedByHowFarAndHowLongOverTheLimit) {
  struct Case {
    const char* name;
    float launch, kmh, seconds;
    Expect faults;
    const char* text;
  } cases[] = {
      {"45 in a 50", 45.0f, 45.0f, 3.0f, {}, ""},
      {"55 in a 50 for 2 s", 50.0f, 55.0f, 2.0f, {"speeding minor"}, "Speed limit 50 — you were doing 55 km/h"},
      {"70 in a 50", 70.0f, 70.0f, 1.5f, {"speeding serious"}, "Speed limit 50 — you were doing 70 km/h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(1, 0);
    Place(kCityNorth, 40.0f, c.launch);
    Drive(kCityNorth, c.kmh, c.seconds);
    Drive(kCityNorth, 40.0f, 1.0f);
    EXPECT_EQ(Faults(), c.faults);
    if (!c.faults.empty()) {
      EXPECT_EQ(Get("Examiner.faults")[0]["text"], c.text);
    }
    EXPECT_EQ(Get("Examiner.limitKmh"), 50.0f);
  }
}

TEST_F(ExaminerTest, StopMeansAFullStopBeforeTheLine) {
  {
    SCOPED_TRACE("rolled through at 5 km/h");
    Begin(1, 2);
    const Lane line = ToLine(world(), StopKind::Stop);
    Place(line, 30.0f, 20.0f);
    Signal(2);  // the level's zone before the junction asks for a left turn
    DriveTo(line, 20.0f, 8.0f);
    DriveTo(line, 5.0f, -4.0f);
    EXPECT_EQ(Faults(), Expect{"stop serious"});
  }
  {
    SCOPED_TRACE("held at 0 for 0.5 s");
    Begin(1, 2);
    const Lane line = ToLine(world(), StopKind::Stop);
    Place(line, 30.0f, 20.0f);
    Signal(2);  // the level's zone before the junction asks for a left turn
    DriveTo(line, 20.0f, 10.0f);
    for (int i = 0; i < 600 && Kmh() > 0.05f; ++i) Step(line, 0.0f);
    EXPECT_LE(Kmh(), 0.05f);
    EXPECT_GT(Ahead(line), 0.0f) << "stopped before the line";
    Drive(line, 0.0f, 0.5f);
    DriveTo(line, 10.0f, -4.0f);
    EXPECT_EQ(Faults(), Expect{});
  }
}

TEST_F(ExaminerTest, LightsRedAlwaysStopsAmberOnlyWhenTheCarCouldHaveStopped) {
  struct Case {
    const char* name;
    const char* phase;
    float kmh;
    const char* amberAt;  // the light turns amber this many metres before the line, or never
    float amberMetres;
    Expect faults;
  } cases[] = {
      {"green", "green", 30.0f, nullptr, 0.0f, {}},
      {"red", "red", 30.0f, nullptr, 0.0f, {"redLight serious"}},
      {"red with amber", "red-amber", 30.0f, nullptr, 0.0f, {"redLight serious"}},
      {"amber at 10 m and 50 km/h", "green", 50.0f, "amber", 10.0f, {}},
      {"amber at 40 m and 50 km/h", "green", 50.0f, "amber", 40.0f, {"amber serious"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(1, 1, c.phase);
    const Lane line = ToLine(world(), StopKind::Signal);
    Place(line, 50.0f, c.kmh);
    Signal(1);  // the level's zone before the junction asks for a right turn
    if (c.amberAt) {
      DriveTo(line, c.kmh, c.amberMetres);
      Ok(std::string("set RoadMap.forcedPhase ") + c.amberAt);
    }
    DriveTo(line, c.kmh, -4.0f);
    EXPECT_EQ(Faults(), c.faults);
  }
  {
    SCOPED_TRACE("held from the console, then the cycle again");
    Ok("call RoadMap.ForcePhase amber");
    Ok("frames 1");
    EXPECT_EQ(Get("RoadMap.phases"), nlohmann::json::array({"amber"}));
    LogTexts();
    Ok("set RoadMap.forcedPhase purple");
    Ok("frames 1");
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"RoadMap: no signal phase named purple"});
    EXPECT_EQ(Get("RoadMap.forcedPhase"), "");
  }
}

// The training ground's loop: its west side runs north from the corner at (-70, 50); a cone stands at the kerb of
// its right-hand lane at z = 25.
TEST_F(ExaminerTest, OverTheCentreLineOnlyToPassWhatStandsInTheLane) {
  const Lane west{{-70.0f, 25.0f}, 0.0f, 2.5f};
  const Lane westOver{{-70.0f, 25.0f}, 0.0f, -1.5f};
  {
    SCOPED_TRACE("passing the kerb-side cone");
    Begin(3, 19);
    Place(west, 14.0f, 20.0f);
    float over = 0.0f;
    for (int i = 0; i < 600 && Ahead(west) > -5.0f; ++i) {  // out past the bend, round the cone, back in
      Step(Ahead(west) > 9.0f ? west : westOver, 20.0f);
      over = std::max(over, OverTheLine(west));
    }
    DriveTo(west, 20.0f, -14.0f);
    EXPECT_GT(over, 0.5f) << "the car went over the line to pass";
    EXPECT_EQ(Faults(), Expect{});
    EXPECT_EQ(Get("GameManager.collisionCount"), 0);
  }
  {
    SCOPED_TRACE("drifting over on the straight");
    Begin(3, 19);
    const Lane drift{{-70.0f, 0.0f}, 0.0f, -1.0f};
    Place(drift, 16.0f, 20.0f);
    DriveTo(drift, 20.0f, 4.0f);
    EXPECT_EQ(Faults(), Expect{"keepRight minor"});
  }
  {
    SCOPED_TRACE("drifting over on the bend");
    Begin(3, 19);
    const Lane bend{{-70.0f, 50.0f}, 90.0f, -1.0f};  // the loop's north side, westwards into the corner
    Place(bend, 18.0f, 20.0f);
    Signal(1);  // the zone before the corner asks for it
    DriveTo(bend, 20.0f, 7.0f);
    EXPECT_EQ(Faults(), Expect{"keepRight serious"});
  }
}

constexpr const char* kVerdict = "/Canvas/CompletePanel/DrivingTest/Card/Verdict";

TEST_F(ExaminerTest, FifteenMinorFaultsPassSixteenFail) {
  struct Case {
    int minors;
    const char* verdict;
    const char* summary;
  } cases[] = {
      {15, "passed", "Driving test passed — 15 minor faults"},
      {16, "failed", "Driving test failed — 16 minor faults"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    Ok("pref set DrivingTest1_0 int 0");
    Begin(1, 0);
    SpeedingMinors(c.minors);
    FinishLawfully();
    EXPECT_EQ(Get("Examiner.minor"), c.minors);
    EXPECT_EQ(Get("Examiner.verdict"), c.verdict);
    EXPECT_EQ(TextAt(kVerdict), c.summary);
    EXPECT_EQ(Stored("DrivingTest1_0"), std::string(c.verdict) == "passed" ? 2 : 1);
  }
}

TEST_F(ExaminerTest, TheKeptVerdictIsTheBestEverDriven) {
  struct Case {
    const char* name;
    int minors;
    bool serious;
    int keptVerdict, keptMinors;  // 1 failed, 2 passed
  } drives[] = {
      {"failed first", 0, true, 1, 0},
      {"a pass beats a fail", 3, false, 2, 3},
      {"fewer minors beat more", 1, false, 2, 1},
      {"more minors keep the best", 2, false, 2, 1},
      {"a fail keeps the pass", 0, true, 2, 1},
  };
  for (const Case& d : drives) {
    SCOPED_TRACE(d.name);
    Begin(1, 0);
    SpeedingMinors(d.minors);
    if (d.serious) {
      Place(kCityNorth, 40.0f, 70.0f);
      Drive(kCityNorth, 70.0f, 1.0f);
    }
    FinishLawfully();
    EXPECT_EQ(Stored("DrivingTest1_0"), d.keptVerdict);
    EXPECT_EQ(Stored("DrivingTestMinors1_0"), d.keptMinors);
  }
}

// Free practice: the same unlawful drive with the examiner switched off in the settings marks nothing, shows no
// card and no verdict, and ends with the same hits, coins and stars as with it on.
TEST_F(ExaminerTest, SwitchedOffItMarksNothingAndChangesNoCourseResult) {
  struct Result {
    int hits, coins, stars;
  };
  auto drive = [this](bool engaged) {
    Begin(1, 0);
    EXPECT_EQ(Get("Examiner.engaged"), engaged);
    Place(kCityNorth, 40.0f, 70.0f);
    bool carded = false;
    for (int frame = 0; frame < 90; ++frame) {
      Step(kCityNorth, 70.0f);
      carded = carded || Shown("/Canvas/InstructionBox/FaultCard");
    }
    EXPECT_EQ(carded, engaged);
    FinishLawfully();
    EXPECT_EQ(Shown("/Canvas/CompletePanel/DrivingTest/Card"), engaged);
    return Result{Get("GameManager.collisionCount").get<int>(), PrefInt("Coins"), Stored("BestStars1_0")};
  };
  const Result on = drive(true);
  EXPECT_EQ(Get("Examiner.verdict"), "failed");
  Ok("pref set DrivingTest1_0 int 0");
  Ok("pref set Coins int 0");
  Ok("pref set BestStars1_0 int 0");

  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(1, error)) << error;  // the menu's settings
  Ok("wait 2.1");
  Ok("press /Canvas/MenuPanel/Settings");
  Ok("wait 2.1");
  EXPECT_EQ(TextAt("/Canvas/SettingPanel/Window/ExaminerSwitch/Label"), "Driving examiner: ON");
  Ok("press /Canvas/SettingPanel/Window/ExaminerSwitch");
  EXPECT_EQ(TextAt("/Canvas/SettingPanel/Window/ExaminerSwitch/Label"), "Driving examiner: OFF");
  EXPECT_EQ(Stored("ExaminerOff"), 1);

  const Result off = drive(false);
  EXPECT_TRUE(Get("Examiner.faults").empty());
  EXPECT_EQ(Get("Examiner.verdict"), "");
  EXPECT_EQ(Stored("DrivingTest1_0"), 0) << "no verdict kept";
  EXPECT_EQ(off.hits, on.hits);
  EXPECT_EQ(off.coins, on.coins);
  EXPECT_EQ(off.stars, on.stars);
}

// WATCH on a fault of the completed panel plays the drive just ended from about three seconds before the fault: run
// on from there, the car comes to where the fault was given. The drive is the player's own from the start: a car set
// anywhere by hand, or lights held, and the replay could not follow.
TEST_F(ExaminerTest, WatchPlaysTheDriveFromJustBeforeTheFault) {
  StartCourse(1, 0);  // nothing forced from the console either: the lights run their own cycle
  CloseStartPage(1, 0);
  for (int frame = 0; frame < 600 && Get("Examiner.serious").get<int>() == 0; ++frame) Step(kCityNorth, 70.0f);
  Drive(kCityNorth, 30.0f, 1.0f);
  Ok("autopilot on");  // on to the finish from here
  FinishLawfully();
  const nlohmann::json faults = Get("Examiner.faults");
  int row = 0;
  while (row < static_cast<int>(faults.size()) && faults[row]["rule"] != "speeding") ++row;
  ASSERT_LT(row, static_cast<int>(faults.size()));
  const nlohmann::json fault = faults[row];
  const std::string watch = "/Canvas/CompletePanel/DrivingTest/Card/Row" + std::to_string(row) + "/Watch";
  Ok("press " + watch);
  const nlohmann::json status = Ok("replay status");
  EXPECT_EQ(status["state"], "playing");
  const int from = fault["frame"].get<int>() - 180;
  ASSERT_GT(from, 0);
  EXPECT_EQ(status["frame"], from);
  Ok("replay seek " + std::to_string(from + 180));
  const Vec3 at = Car().transform().position();
  EXPECT_NEAR(at.x, fault["position"][0].get<float>(), 1.0f);  // a frame at 70 km/h is 0.3 m
  EXPECT_NEAR(at.z, fault["position"][2].get<float>(), 1.0f);
  Ok("replay exit");
}

// The menu keeps the passed tests: a licence badge on the button of each level passed, and the count on the chapter
// screen.
TEST_F(ExaminerTest, TheMenuShowsThePassedTests) {
  Ok("pref set DrivingTest1_0 int 2");
  Ok("pref set DrivingTest2_0 int 2");
  Ok("pref set DrivingTest3_19 int 1");  // failed: no badge, not counted
  Ok("wait 10.1");
  Ok("press /Canvas/MenuPanel/Play");
  Ok("wait 2.1");
  EXPECT_EQ(TextAt("/Canvas/ModesPanel/Licence/Label"), "Driving tests passed: 2 of 60");
  Ok("press /Canvas/ModesPanel/Chapter1");
  Ok("wait 2.1");
  EXPECT_TRUE(Shown("/Canvas/LevelPanel/ChapterOne/Level1/Plate/Licence"));
  EXPECT_FALSE(Shown("/Canvas/LevelPanel/ChapterOne/Level2/Plate/Licence")) << "not passed";
}

}  // namespace
}  // namespace ds::test
