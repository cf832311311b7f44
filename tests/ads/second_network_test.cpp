// The second network's rewarded video: the fallback of ShowRewardedAd, its readiness flag, its listener lines.
#include "ads_session.h"
#include "game/ads/ostra_rewarded_ad.h"
#include "game/state/progress.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

// Drives the fallback from the primary network to the second one by text commands. A test first
// makes the primary unable to fill or show, then asks for a rewarded ad by the menu button or a
// direct call, and steps time until the callbacks have arrived. The outcome is read from the log
// texts, the Coins pref, the menu's freeCoins field and the readiness flag. TakeTexts is also
// called with its result dropped, so that the next call holds only the lines of the step under
// test.
class SecondNetworkTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Ok("ads consent status not-required");
  }
  bool Ready() { return Value("OstraRewardedAd.rewardedAdReady").get<bool>(); }
};

TEST_F(SecondNetworkTest, AVideoWatchedToTheEndGrantsTheRewardAndLoadsTheNextVideo) {
  // With no primary fill there is no primary ad to show, so the button press has to end at the
  // second network.
  Ok("ads fill 0 primary");
  Enter(kMenuScene);
  Ok("wait 1.5");
  EXPECT_TRUE(Ready());
  const int coins = Pref("Coins");
  TakeTexts();
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "video");
  EXPECT_FALSE(Ready()) << "false from the show request on";
  EXPECT_EQ(TextAt(std::string(kOverlay) + "/FullScreen/Label/Text"), "Test Ostra Ads");
  Ok("ads finish");
  EXPECT_EQ(Pref("Coins"), coins) << "the second network reports the completion when the video is closed";
  Ok("ads close");
  Ok("frames 2");
  // The grant is a difference from the value read before the press: 0 coins stay 0 after the
  // finish and become 200 once the video is closed.
  EXPECT_EQ(Pref("Coins"), coins + 200);
  EXPECT_FALSE(SharedMenuFields(world()).freeCoins);
  EXPECT_TRUE(InOrder(TakeTexts(), {"Ostra Ads Rewarded Ad Completed", "Loading Ad: Rewarded_Android"}));
  // The flag is true again on the new load request, before the network has answered; the loaded
  // line needs the further wait below.
  EXPECT_TRUE(Ready());
  Ok("wait 1");
  EXPECT_EQ(CountOf(TakeTexts(), "Ad Loaded: Rewarded_Android"), 1);
}

TEST_F(SecondNetworkTest, APrimaryAdThatCannotBeShownFallsBackToTheVideoThenToANewPrimaryLoad) {
  // Unlike the no-fill setting, this lets the primary ad load and fails it only when it is shown,
  // so the fallback is reached by the other route.
  Ok("ads fail show expired primary");
  Enter(kMenuScene);
  Ok("wait 1.5");
  TakeTexts();
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "video");
  Ok("ads skip");  // left before the end
  Ok("frames 2");
  std::vector<std::string> lines = TakeTexts();
  EXPECT_TRUE(Starting(lines, "Ostra Ads Rewarded Ad Completed").empty());
  EXPECT_TRUE(Starting(lines, "Loading Ad:").empty()) << "a skipped video loads nothing";
  EXPECT_TRUE(Starting(lines, "Loading the rewarded ad.").empty());
  EXPECT_FALSE(Ready());
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
  // Nothing was loaded since the skip, so neither network has an ad and the press ends in a new
  // primary load. The exact match below also shows that the second network is not asked.
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 1");
  EXPECT_EQ(OnScreen(), "");
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Loading the rewarded ad."});
}

TEST_F(SecondNetworkTest, AFallbackRightAfterStartUpIsAskedOfAnSdkThatIsNotReadyYet) {
  // One frame is enough for the load request, which sets the flag, but not for the SDK's
  // initialisation answer.
  Ok("frames 1");
  EXPECT_TRUE(Ready()) << "true from the load request on";
  TakeTexts();
  Ok("call AdsManager.ShowRewardedAd");
  EXPECT_FALSE(Ready());
  Ok("frames 2");
  const std::vector<LogLine> lines = TakeLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Error showing Ad Unit Rewarded_Android: NOT_INITIALIZED - Ostra Ads is not initialised.");
  EXPECT_EQ(lines[0].level, LogLevel::Info);
}

TEST_F(SecondNetworkTest, ACompletedVideoOfAnotherPlacementGrantsNothing) {
  Ok("ads fill 0 primary");
  Enter(kMenuScene);
  Ok("wait 1.5");
  const int coins = Pref("Coins");
  Ok("press /Canvas/MenuPanel/FreeCoins");
  Ok("frames 1");
  ASSERT_EQ(OnScreen(), "video");
  // Changed while the video is on screen: the completion then carries Rewarded_Android, which no
  // longer matches Rewarded_iOS, so it brings no log line, no coins and no next load.
  Ok("set OstraRewardedAd._adUnitId \"Rewarded_iOS\"");
  TakeTexts();
  Ok("ads finish");
  Ok("ads close");
  Ok("frames 2");
  EXPECT_TRUE(TakeTexts().empty());
  EXPECT_EQ(Pref("Coins"), coins);
  EXPECT_TRUE(SharedMenuFields(world()).freeCoins);
}

// The setting is a command run before start-up; the lines are the complete, ordered log expected
// after the filter in the test.
struct FailureCase {
  const char* setting;
  std::vector<std::string> lines;
};

class SecondNetworkFailures : public AdsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SecondNetworkFailures, AreInfoLinesWithTheErrorKindByName) {
  Ok("ads consent status not-required");
  Ok("ads fill 0 primary");
  Ok(GetParam().setting);
  Ok("wait 1.5");
  Ok("call AdsManager.ShowRewardedAd");
  Ok("frames 2");
  std::vector<std::string> lines;
  // The filter drops the primary network's lines and the load requests, leaving only what the
  // second network's callbacks report.
  for (const LogLine& l : TakeLog())
    if (l.text.rfind("Ostra", 0) == 0 || l.text.rfind("Error ", 0) == 0 || l.text.rfind("Ad Loaded", 0) == 0) {
      EXPECT_EQ(l.level, LogLevel::Info) << l.text;
      lines.push_back(l.text);
    }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_FALSE(Value("OstraRewardedAd.rewardedAdReady").get<bool>());
}

// The cases fail at initialisation, load and show in turn. A failure does not stop the later
// steps: a failed initialisation gives three error lines, since load and show are still tried,
// while a failed show comes after a normal load.
INSTANTIATE_TEST_SUITE_P(
    Ads, SecondNetworkFailures,
    ::testing::Values(
        FailureCase{"ads fail init AD_BLOCKER_DETECTED",
                    {"Ostra Ads Initialization Failed: AD_BLOCKER_DETECTED - Initialisation failed.",
                     "Error loading Ad Unit Rewarded_Android: INITIALIZE_FAILED - Ostra Ads is not initialised.",
                     "Error showing Ad Unit Rewarded_Android: NOT_INITIALIZED - Ostra Ads is not initialised."}},
        FailureCase{"ads fill 0 ostra",
                    {"Ostra Ads initialization complete.",
                     "Error loading Ad Unit Rewarded_Android: NO_FILL - No fill for placement Rewarded_Android.",
                     "Error showing Ad Unit Rewarded_Android: NOT_READY - Placement Rewarded_Android is not ready "
                     "to show."}},
        FailureCase{"ads fail show VIDEO_PLAYER_ERROR ostra",
                    {"Ostra Ads initialization complete.", "Ad Loaded: Rewarded_Android",
                     "Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - The video player failed."}}));

TEST_F(SecondNetworkTest, AStartUpSceneLoadedTwiceLeavesTheFallbackUnavailable) {
  Ok("wait 1.5");
  std::string error;
  // The SDK was initialised during the wait above, so this second placement gets no initialisation
  // callback to start its load, yet it takes over `instance`.
  ASSERT_TRUE(world().LoadSceneNow(kStartupScene, error)) << error;
  TakeTexts();
  Ok("frames 1");
  EXPECT_FALSE(Ready()) << "the new placement is instance, not ready";
  EXPECT_TRUE(Starting(TakeTexts(), "Loading Ad:").empty()) << "the SDK is initialised: no load";
  Enter(kMenuScene);
  EXPECT_EQ(OstraRewardedAd::instance.get(), nullptr) << "it ended with its scene";
  Ok("ads fail show expired primary");
  TakeTexts();
  Ok("press /Canvas/MenuPanel/FreeCoins");  // no placement at step 2: not ready
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Loading the rewarded ad."});
}

}  // namespace
}  // namespace ds::test
