// The primary rewarded ad and the grant: the menu's free coins and level skip, flags left pending, early closes,
// failed shows.
#include "ads_session.h"
#include "game/state/progress.h"

namespace ds::test {
namespace {

class RewardedTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Ok("ads consent status not-required");
  }
  void EnterMenuWithAdsLoaded() {
    Enter(kMenuScene);
    Ok("wait 1.5");
    // Throws away the start-up and loading lines, so a test sees just the lines of its own steps.
    TakeTexts();
  }
  static std::string Card(const char* part) { return std::string(kOverlay) + "/FullScreen/" + part; }
};

TEST_F(RewardedTest, FreeCoinsArePaidWhenTheVideoHasPlayedToItsEnd) {
  EnterMenuWithAdsLoaded();
  const int coins = Pref("Coins");
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "rewarded");
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
  // The video lasts five seconds. The waits below add up to 5.1, so the first check falls before
  // the end and the second just after it.
  EXPECT_EQ(TextAt(Card("Countdown")), "Reward in 5");
  EXPECT_NE(Fails(std::string("press ") + Card("Close")).find("hidden"), std::string::npos);
  EXPECT_NE(Fails("press /Canvas/MenuPanel/FreeCoins").find("covered"), std::string::npos);
  Ok("wait 4");
  EXPECT_EQ(Pref("Coins"), coins) << "not before the end";
  Ok("wait 1.1");
  EXPECT_EQ(Pref("Coins"), coins + 200);
  EXPECT_FALSE(SharedMenuFields(world()).freeCoins);
  EXPECT_TRUE(Active(Card("Earned")));
  // The reward is logged once and paid while the card is still up. Closing it afterwards adds just
  // the closing and loading lines.
  EXPECT_EQ(CountOf(TakeTexts(), "Rewarded ad rewarded the user. Type: Reward, amount: 10."), 1);
  Ok(std::string("press ") + Card("Close"));
  Ok("frames 2");
  EXPECT_TRUE(InOrder(TakeTexts(), {"Rewarded ad full screen content closed.",
                                    "Rewarded Ad full screen content closed.", "Loading the rewarded ad."}));
  EXPECT_EQ(OnScreen(), "");
}

TEST_F(RewardedTest, LeavingBeforeTheEndGrantsNothingKeepsTheFlagAndLoadsANewAd) {
  EnterMenuWithAdsLoaded();
  const int coins = Pref("Coins");
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("wait 2");
  // Skip can be pressed while Close is still hidden, and it ends the video without a reward.
  Ok(std::string("press ") + Card("Skip"));
  Ok("frames 2");
  EXPECT_EQ(Pref("Coins"), coins);
  // The request stays pending after an early exit, so a later reward can still pay it.
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_TRUE(InOrder(lines, {"Rewarded ad full screen content closed.", "Rewarded Ad full screen content closed.",
                              "Loading the rewarded ad."}));
  EXPECT_TRUE(Starting(lines, "Rewarded ad rewarded the user.").empty());
}

TEST_F(RewardedTest, AFlagLeftPendingIsGrantedByTheNextRewardOfAnyKind) {
  // Set before the menu is entered, so the loads made at start-up fail and no ad is ready for the
  // first press.
  Ok("ads fill 0");  // neither network has a video
  EnterMenuWithAdsLoaded();
  const int coins = Pref("Coins");
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 2");
  EXPECT_EQ(OnScreen(), "") << "nothing to show: the caller's flow goes on";
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
  Ok("ads fill 1");
  Ok("press /Canvas/MenuPanel/FreeCoins");  // nothing ready still: a new load starts
  // Gives the load started by the second press time to finish, so the level skip below finds a
  // video.
  Ok("wait 1");
  Ok("press /Canvas/MenuPanel/Play");
  Ok("press /Canvas/ModesPanel/Chapter1");
  Ok("press /Canvas/LevelPanel/Controls/SkipLevel");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "rewarded");
  Ok("ads finish");
  Ok("frames 2");
  // One video settles both requests, because the grant looks at the pending flags and not at the
  // button that opened the ad.
  EXPECT_EQ(Pref("Coins"), coins + 200) << "the free coins asked for earlier";
  EXPECT_EQ(Pref("ChapterOneLevelUnlock"), 1) << "the level skip asked for now";
  EXPECT_FALSE(SharedMenuFields(world()).freeCoins);
  EXPECT_FALSE(SharedMenuFields(world()).skipLevel);
}

TEST_F(RewardedTest, OneRewardGrantsEveryFlagAndAContinueWithNoCourseOnlyClearsItsFlag) {
  EnterMenuWithAdsLoaded();
  const int coins = Pref("Coins");
  // A reference to the world's own fields, so the checks after the ad see what the grant changed.
  MenuSharedFields& flags = SharedMenuFields(world());
  // Mode 2 sends the level skip to chapter two. Skipping from level 0 raises its unlock pref to 1
  // and moves levelNo to 1 as well.
  flags.modeNo = 2;
  flags.levelNo = 0;
  flags.continueLevel = true;  // left from a course that is gone
  flags.freeCoins = true;
  flags.skipLevel = true;
  // Called directly, since no single menu button would set three flags at once.
  Ok("call AdsManager.ShowRewardedAd");
  Ok("ads finish");
  Ok("frames 2");
  EXPECT_FALSE(flags.continueLevel);
  EXPECT_FALSE(flags.freeCoins);
  EXPECT_FALSE(flags.skipLevel);
  EXPECT_EQ(Pref("Coins"), coins + 200);
  EXPECT_EQ(Pref("ChapterTwoLevelUnlock"), 1);
  EXPECT_EQ(flags.levelNo, 1);
}

TEST_F(RewardedTest, AFailedShowLogsTwiceKeepsTheFlagAndLoadsANewAd) {
  // Loading is left working, so the button finds an ad that is ready and fails only when it is
  // shown.
  Ok("ads fail show internal primary");
  EnterMenuWithAdsLoaded();
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 2");
  const std::string failed =
      "Rewarded ad failed to open full screen content with error : Code: 0, Message: "
      "Internal error.";
  EXPECT_TRUE(InOrder(TakeTexts(), {failed, failed, "Loading the rewarded ad."}));
  // A show that fails grants nothing and, like an early exit, leaves the request pending.
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
  EXPECT_EQ(OnScreen(), "");
}

}  // namespace
}  // namespace ds::test
