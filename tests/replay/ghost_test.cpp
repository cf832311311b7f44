// The ghost of the best drive: shown on the level's next drive when the switch is on, driving that drive's path by
// the course clock, with no body, so it hits nothing and no trigger sees it; the time against it at each checkpoint.
#include "game/course/game_manager.h"
#include "game/replay/replay_system.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"
#include "replay_session.h"

namespace ds::test {
namespace {

constexpr int kGround = 3;
constexpr int kLevel = 1;

class GhostTest : public ReplayTest {
 protected:
  // The autopilot drives the level to its finish; the drive becomes the level's best.
  void DriveABest() {
    StartCourse(kGround, kLevel);
    Ok("autopilot on");
    RunUntilDriveEnds(3000);
    Ok("autopilot off");
    FindReplays(world())->store().WaitForWrites();
    ASSERT_TRUE(FindReplays(world())->store().Best(kGround, kLevel));
  }
  void Retry() {
    Ok("press /Canvas/CompletePanel/Card/Restart");
    Ok("wait 2.1");
  }
  Vec3 Position(const std::string& path) {
    const nlohmann::json p = Obj(path)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
};

TEST_F(GhostTest, TheGhostDrivesTheBestDriveAndTouchesNothing) {
  DriveABest();
  const std::shared_ptr<const Replay> best = FindReplays(world())->store().Best(kGround, kLevel);
  Retry();
  ASSERT_TRUE(Shown("/Ghost/Car"));
  GameObject* ghost = world().FindObject("/Ghost/Car");
  EXPECT_TRUE(world().GetSystem<PhysicsSystem>()->BodyOf(*ghost).IsNull()) << "no body: it hits nothing";
  for (const GameObject* part : {ghost, ghost->GetChild(0)})
    for (int i = 0; i < part->componentCount(); ++i)
      EXPECT_EQ(dynamic_cast<const ColliderComponent*>(part->GetComponentAt(i)), nullptr);

  // The player's car waits at the start while the ghost drives through the checkpoints and over the finish.
  const Vec3 start = Position("/Ghost/Car");
  const std::string car = Get("GameManager.vehicleBody").get<std::string>();
  Ok("wait " + std::to_string(best->header.elapsed + 1.0f));
  EXPECT_GT(glm::length(Position("/Ghost/Car") - start), 20.0f) << "it drove";
  EXPECT_LT(glm::length(Position("/Ghost/Car") - best->ghost.back().position), 0.05f) << "to the drive's end";
  EXPECT_EQ(Get("GameManager.timerGoing"), true) << "the finish did not see it";
  EXPECT_EQ(Get("GameManager.collisionCount"), 0);
  EXPECT_EQ(Get("CheckPointManager.checkPointCrossedIndex"), 1) << "no checkpoint saw it";
  EXPECT_FALSE(Shown("/Canvas/GhostSplit"));

  // Driving now, the player is behind the ghost by about the time waited at the first checkpoint.
  Ok("autopilot on");
  for (int i = 0; i < 3000 && !Shown("/Canvas/GhostSplit"); ++i) Ok("frames 1");
  ASSERT_TRUE(Shown("/Canvas/GhostSplit"));
  const std::string split = TextAt("/Canvas/GhostSplit/Text");
  EXPECT_EQ(split.front(), '+') << split;
  EXPECT_NEAR(std::stof(split.substr(1)), best->header.elapsed + 1.0f, 1.5f) << split;
  Ok("autopilot off");
}

TEST_F(GhostTest, TheSwitchAndReplaysHideIt) {
  DriveABest();
  Ok("pref set GhostCar int 0");
  Retry();
  EXPECT_FALSE(Shown("/Ghost/Car")) << "switched off";
  Ok("pref set GhostCar int 1");
  Ok("replay watch");
  Ok("frames 2");
  EXPECT_FALSE(Shown("/Ghost/Car")) << "a replay shows its own drive only";
  Ok("replay run");
  Ok("replay exit");
  Retry();
  EXPECT_TRUE(Shown("/Ghost/Car")) << "on again";
}

TEST_F(GhostTest, TheSettingsSwitchKeepsTheChoice) {
  Ok("wait 10.1");  // the menu
  Ok("press /Canvas/MenuPanel/Settings");
  Ok("wait 2.1");
  Ok("press /Canvas/SettingPanel/Window/Tabs/GraphicsTab");
  ASSERT_TRUE(Shown("/Canvas/SettingPanel/Window/Pages/Graphics/GhostSwitch"));
  EXPECT_EQ(TextAt("/Canvas/SettingPanel/Window/Pages/Graphics/GhostSwitch/Label"), "Ghost car: ON")
      << "on until turned off";
  Ok("press /Canvas/SettingPanel/Window/Pages/Graphics/GhostSwitch");
  EXPECT_EQ(TextAt("/Canvas/SettingPanel/Window/Pages/Graphics/GhostSwitch/Label"), "Ghost car: OFF");
  EXPECT_EQ(PrefInt("GhostCar"), 0);
  Ok("press /Canvas/SettingPanel/Window/Pages/Graphics/GhostSwitch");
  EXPECT_EQ(PrefInt("GhostCar"), 1);
}

}  // namespace
}  // namespace ds::test
