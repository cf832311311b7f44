// The track's triggers: the checkpoint chain and the finish line, and a real drive into a real obstacle.
#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

// Exercises the checkpoint chain, the finish line and obstacle hits. The first test calls the
// trigger handlers directly with the car's object, so it needs no driving; the second holds the
// throttle and lets physics bring about the contact.
class TrackTest : public CourseTest {
 protected:
  GameObject& Car() { return GameManager::instance->vehicleBody->gameObject(); }
  // Stands in for the physics contact by notifying each component on the trigger, whichever of
  // them handles it.
  void Enter(const std::string& path) {
    GameObject* trigger = world().FindObject(path);
    ASSERT_NE(trigger, nullptr) << path;
    for (int i = 0; i < trigger->componentCount(); ++i) trigger->GetComponentAt(i)->OnTriggerEnter(Car());
  }
};

TEST_F(TrackTest, CheckpointsRevealOneByOneAndTheFinishCompletes) {
  {
    SCOPED_TRACE("CrossingTheCheckpointsRevealsThemOneByOne");
    StartCourse(1, 7);  // a chain of three
    CloseStartPage(1, 7);
    Ok("frames 1");
    const std::string gates = "/ChapterOne/Level7/Checkpoints/";
    ASSERT_EQ(Get("CheckPointManager.checkPoints").size(), 3u);
    // The index counts revealed checkpoints, not crossed ones: it starts at 1 with CP0 showing,
    // reaches 3 when CP1 is crossed, and stays there at the chain's length.
    EXPECT_EQ(Get("CheckPointManager.checkPointCrossedIndex"), 1);
    EXPECT_TRUE(Shown(gates + "CP0"));
    EXPECT_FALSE(Shown(gates + "CP1"));
    EXPECT_FALSE(Shown(gates + "CP2"));

    Enter(gates + "CP0");
    // The crossed checkpoint is looked up only after a frame has run, which gives its removal time
    // to take effect.
    Ok("frames 1");
    EXPECT_EQ(world().FindObject(gates + "CP0"), nullptr) << "a crossed checkpoint removes itself";
    EXPECT_TRUE(Shown(gates + "CP1"));
    EXPECT_FALSE(Shown(gates + "CP2"));
    Enter(gates + "CP1");
    Enter(gates + "CP2");
    Ok("frames 1");
    EXPECT_EQ(world().FindObject(gates + "CP2"), nullptr);
    EXPECT_EQ(Get("CheckPointManager.checkPointCrossedIndex"), 3);
    Ok("call CheckPointManager.CheckPointCrossed");
    EXPECT_EQ(Get("CheckPointManager.checkPointCrossedIndex"), 3) << "nothing more to reveal";
    EXPECT_EQ(Get("GameManager.collisionCount"), 0) << "checkpoints only guide";
  }
  {
    SCOPED_TRACE("TheFinishCompletesTheCourseForThePlayerOnlyCheckpointsOrNot");
    StartCourse(3, 14);
    GameObject& stranger = world().CreateObject("Stranger");
    // An object other than the car enters first, and the clock must keep running.
    world().FindObject("/ChapterThree/Level14/Finish")->GetComponent<FinishGame>()->OnTriggerEnter(stranger);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    Enter("/ChapterThree/Level14/Finish");
    EXPECT_EQ(Get("GameManager.timerGoing"), false);
    Ok("wait 2.1");
    EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
  }
}

TEST_F(TrackTest, DrivingIntoARealObstacleCountsOneHit) {
  // Chapter three, level 0: a line of cones straight ahead of the start.
  Ok("pref set Coins int 100");
  StartCourse(3, 0);
  Ok("input axis Vertical 1");
  // Steps single frames and stops at the first hit, so that further cones cannot raise the count;
  // the limit of 1200 frames ends the loop if nothing is ever struck.
  for (int i = 0; i < 1200 && Get("GameManager.collisionCount") == 0; ++i) Ok("frames 1");
  Ok("input axis Vertical 0");
  EXPECT_EQ(Get("GameManager.collisionCount"), 1);
  EXPECT_TRUE(Shown("/Canvas/InstructionBox/DriveSafe"));
  // A hit costs 10 coins, taken from the 100 stored before the start.
  EXPECT_EQ(PrefInt("Coins"), 90);
}

}  // namespace
}  // namespace ds::test
