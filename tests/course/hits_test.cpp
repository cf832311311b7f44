// Obstacle hits: counted, warned, paid for, and deciding the course on the third hit or in the last two seconds.
#include "course_session.h"
#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

// Plays obstacle hits through a started course and compares the state after each one: hit text,
// warnings, continue offer, failing cover, coins and whether the car is frozen. A Look row holds
// one expected state, and ExpectLook checks it against the scene a frame later. Coins are stored
// before StartCourse, while the clock and the hit count are set after it, on the running course.
class HitsTest : public CourseTest {
 protected:
  struct Look {
    const char* hits;
    bool driveSafe, oneChanceLeft, offer, failing;
    // Running total since coinsBefore, not the price of one hit: from 500 coins, rows of 10, 10,
    // 20 and 30 mean 490, 490, 480 and 470, so the second hit costs nothing.
    int coinsTaken;
  };
  void ExpectLook(const Look& l, int coinsBefore) {
    Ok("frames 1");
    EXPECT_EQ(TextAt("/Canvas/Hud/Hits/Value"), l.hits);
    EXPECT_EQ(Shown("/Canvas/InstructionBox/DriveSafe"), l.driveSafe);
    EXPECT_EQ(Shown("/Canvas/InstructionBox/OneChanceLeft"), l.oneChanceLeft);
    EXPECT_EQ(Shown("/Canvas/ContinuePanel"), l.offer);
    EXPECT_EQ(Shown("/Canvas/LoadingPanel"), l.failing);
    EXPECT_EQ(PrefInt("Coins"), coinsBefore - l.coinsTaken);
    EXPECT_EQ(GameManager::instance->vehicleBody->isFrozen(), l.offer || l.failing);
  }
};

TEST_F(HitsTest, HitsWithTimeToSpareWarnThenOfferThenFail) {
  {
    SCOPED_TRACE("HitsWithTimeToSpareWarnThenOfferThenFail");
    Ok("pref set Coins int 500");
    StartCourse(3, 3);
    Ok("set GameManager.timeRemaining 60");
    const Look looks[] = {{"1/3", true, false, false, false, 10},
                          {"2/3", false, true, false, false, 10},
                          {"3/3", false, true, true, false, 20},   // the warning stays behind the offer
                          {"4/3", false, true, false, true, 30}};  // the offer was made: this hit fails
    for (const Look& l : looks) {
      SCOPED_TRACE(l.hits);
      HitObstacle();
      ExpectLook(l, 500);
    }
  }
  {
    SCOPED_TRACE("CoinsCanGoBelowZero");
    Ok("pref set Coins int 5");
    StartCourse(3, 6);
    HitObstacle();
    EXPECT_EQ(PrefInt("Coins"), -5);
  }
  {
    SCOPED_TRACE("OnlyThePlayersCarCounts");
    StartCourse(3, 7);
    GameObject& stranger = world().CreateObject("Stranger");
    auto* obstacle = world().FindObjectOfType<HurdlesDetection>();
    ASSERT_NE(obstacle, nullptr);
    // Calls the handler directly, without physics, so the two collisions differ only in the
    // object: one that is not the player's car, and none at all.
    obstacle->OnCollisionEnter(Collision{&stranger, 3.0f});
    obstacle->OnCollisionEnter(Collision{nullptr, 3.0f});
    Ok("frames 1");
    EXPECT_EQ(Get("GameManager.collisionCount"), 0);
  }
}

TEST_F(HitsTest, AnyHitInTheLastTwoSecondsDecidesTheCourse) {
  {
    SCOPED_TRACE("AnyHitInTheLastTwoSecondsDecidesTheCourse");
    for (int before = 0; before < 4; ++before) {
      SCOPED_TRACE("hit " + std::to_string(before + 1));
      Ok("pref set Coins int 500");
      StartCourse(3, 4);
      // Starting counts of 0 to 3 give 1/3 to 4/3. Even the fourth hit brings the offer here,
      // because this fresh course has not made one yet.
      Ok("set GameManager.collisionCount " + std::to_string(before));
      Ok("set GameManager.timeRemaining 1.5");
      HitObstacle();
      const std::string hits = std::to_string(before + 1) + "/3";
      ExpectLook({hits.c_str(), false, true, true, false, 0}, 500);
    }
  }
  {
    SCOPED_TRACE("AfterAGrantedContinueALateHitFails");
    Ok("pref set Coins int 5");
    StartCourse(3, 5);
    Ok("set GameManager.timeRemaining 1.5");
    HitObstacle();
    Ok("call GameManager.ContinueGameByWatchingAd");
    Ok("set GameManager.timeRemaining 1.5");
    HitObstacle();
    // Two hits were made but the text says 1/3, so the continue restarted the count. No coins go
    // either, as in the late hits above.
    ExpectLook({"1/3", false, true, false, true, 0}, 5);
    Ok("wait 2.1");
    EXPECT_TRUE(Shown("/Canvas/FailedPanel"));
  }
}

}  // namespace
}  // namespace ds::test
