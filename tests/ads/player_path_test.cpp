// The whole path a player takes through a failed course: the third hit, the continue offer, the rewarded video,
// and the course resumed with a full countdown and no hits; and a completed course's interstitial and banner.
#include "ads_session.h"
#include "game/course/game_manager.h"
#include "game/course/track_triggers.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

class PlayerPathTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Ok("ads consent status not-required");
    Ok("wait 1.5");  // the placements have loaded
  }
  // Chapter three has no start page: the clocks run from the first frame.
  void StartCourse() {
    SharedMenuFields(world()).modeNo = 3;
    SharedMenuFields(world()).levelNo = 6;
    Enter(kCourseScene);
  }
  // The player's car runs into an obstacle (the call the physics step makes on contact).
  void HitObstacle() {
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->vehicleBody);
    auto* obstacle = world().FindObjectOfType<HurdlesDetection>();
    ASSERT_NE(obstacle, nullptr) << "the level has no obstacle";
    obstacle->OnCollisionEnter(Collision{&gm->vehicleBody->gameObject(), 4.0f});
  }
};

TEST_F(PlayerPathTest, AContinueWatchedToTheEndResumesTheCourseAtTwoMinutesWithNoHits) {
  StartCourse();
  Ok("wait 20");
  for (int hit = 0; hit < 3; ++hit) HitObstacle();
  Ok("frames 1");
  ASSERT_TRUE(Active("/Canvas/ContinuePanel"));
  TakeTexts();
  Ok("press /Canvas/ContinuePanel/Card/Watch");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "rewarded");
  EXPECT_TRUE(SharedMenuFields(world()).continueLevel);
  EXPECT_NE(Fails("press /Canvas/ContinuePanel/Card/Watch").find("covered"), std::string::npos);
  Ok("wait 4");
  EXPECT_TRUE(SharedMenuFields(world()).continueLevel) << "nothing until the video has played out";
  Ok("ads finish");  // the rest of the video
  Ok("frames 2");    // the reward reaches the main thread at the start of the second frame
  EXPECT_FALSE(SharedMenuFields(world()).continueLevel);
  EXPECT_FALSE(Active("/Canvas/ContinuePanel"));
  EXPECT_EQ(TextAt("/Canvas/Hud/Hits/Value"), "0/3");
  EXPECT_NEAR(Value("GameManager.timeRemaining").get<float>(), 120.0f - world().time().deltaTime, 1e-3f)
      << "a full countdown, run for one frame";
  EXPECT_EQ(TextAt("/Canvas/FailedPanel/Card/Time/Value").substr(0, 6), "02:00.") << "the elapsed time goes on";
  EXPECT_EQ(Value("GameManager.collisionCount"), 0);
  Ok("ads close");
  Ok("frames 2");
  EXPECT_EQ(OnScreen(), "");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_TRUE(InOrder(
      lines, {"Rewarded ad rewarded the user. Type: Reward, amount: 10.", "Rewarded ad full screen content closed.",
              "Rewarded Ad full screen content closed.", "Loading the rewarded ad."}));
}

TEST_F(PlayerPathTest, ACompletedCourseShowsTheInterstitialThenTheBannerBesideTheCompletedPanel) {
  StartCourse();
  TakeTexts();
  Ok("call GameManager.GameComplete");
  Ok("frames 1");
  EXPECT_EQ(OnScreen(), "interstitial");
  Ok("wait 2.1");
  EXPECT_TRUE(Active("/Canvas/CompletePanel"));
  EXPECT_TRUE(Active(std::string(kOverlay) + "/RectangleBanner"));
  EXPECT_TRUE(InOrder(TakeTexts(), {"Showing interstitial ad.", "Showing rectangle banner ad."}));
  Ok("ads finish");
  Ok("ads close");
  Ok("frames 1");
  EXPECT_TRUE(Active(std::string(kOverlay) + "/RectangleBanner"));
  EXPECT_EQ(OnScreen(), "");
}

}  // namespace
}  // namespace ds::test
