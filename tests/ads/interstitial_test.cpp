// The interstitial: shown on request when it can be, a full-screen card that covers the game, reloaded after use.
#include "ads_session.h"

namespace ds::test {
namespace {

class InterstitialTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Ok("ads consent status not-required");
  }
  static std::string Card(const char* part) { return std::string(kOverlay) + "/FullScreen/" + part; }
};

TEST_F(InterstitialTest, AClosedCardLogsBothLinesThenLoadsTheNextInterstitial) {
  Ok("wait 1.5");
  TakeTexts();
  Ok("call AdsManager.ShowInterstitialAd");
  Ok("frames 2");
  EXPECT_EQ(OnScreen(), "interstitial");
  EXPECT_TRUE(InOrder(TakeTexts(), {"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                                    "Interstitial ad recorded an impression.", "Interstitial ad paid 6500 USD."}));
  // Checked while the card has just opened. The press must be refused with an error that says the
  // button is hidden.
  EXPECT_NE(Fails(std::string("press ") + Card("Close")).find("hidden"), std::string::npos)
      << "the close button appears after a few seconds";
  // Pressing the install button counts as a click and leaves the card up, so the close button
  // still has to be pressed after the wait.
  Ok(std::string("press ") + Card("Card/Install"));
  Ok("wait 3");
  Ok(std::string("press ") + Card("Close"));
  Ok("frames 2");
  EXPECT_EQ(OnScreen(), "");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_EQ(CountOf(lines, "Interstitial ad was clicked."), 1);
  // Two handlers report the closing, and their lines differ only in "ad" and "Ad". Both must be
  // there before the next load begins.
  EXPECT_TRUE(InOrder(lines, {"Interstitial ad full screen content closed.",
                              "Interstitial Ad full screen content closed.", "Loading the interstitial ad."}));
  // The load begun by the closing needs time to finish. Exactly one "loaded" line shows that one
  // closing starts one load.
  Ok("wait 1");
  EXPECT_EQ(Starting(TakeTexts(), "Interstitial ad loaded with response : ").size(), 1u);
}

TEST_F(InterstitialTest, ASecondRequestWhileTheCardIsUpIsNotReadyAndLoadsNothing) {
  Ok("wait 1.5");
  Ok("call AdsManager.ShowInterstitialAd");
  Ok("frames 1");
  // Clears the lines of the first show, so the first line taken below belongs to the second
  // request.
  TakeTexts();
  Ok("call AdsManager.ShowInterstitialAd");
  Ok("wait 1");
  const std::vector<LogLine> lines = TakeLog();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "Interstitial ad is not ready yet.");
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  // A refused request must not start a load while the current ad is still on screen.
  for (const LogLine& l : lines) EXPECT_NE(l.text, "Loading the interstitial ad.");
  EXPECT_EQ(OnScreen(), "interstitial");
}

TEST_F(InterstitialTest, ALoadErrorAtStartUpLeavesTheRunWithoutInterstitials) {
  // Set before the first wait, so the load made at start-up is the one that finds no ad.
  Ok("ads fill 0 primary");
  Ok("wait 1.5");
  EXPECT_EQ(CountOf(TakeTexts(), "interstitial ad failed to load an ad with error : Code: 3, Message: No ad to show."),
            1);
  // Ads are available again, so a load would now succeed. The two refused requests below must
  // still not start one: in this run only the end of a shown ad would.
  Ok("ads fill 1");
  for (int i = 0; i < 2; ++i) Ok("call AdsManager.ShowInterstitialAd");
  Ok("wait 2");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_EQ(CountOf(lines, "Interstitial ad is not ready yet."), 2);
  EXPECT_EQ(CountOf(lines, "Loading the interstitial ad."), 0);
}

TEST_F(InterstitialTest, AFailedShowLogsTheErrorTwiceThenLoadsTheNextOne) {
  // Loading still works, so the ad is ready and the request gets as far as its "Showing" line
  // before it fails.
  Ok("ads fail show internal primary");
  Ok("wait 1.5");
  TakeTexts();
  Ok("call AdsManager.ShowInterstitialAd");
  Ok("frames 2");
  const std::string failed =
      "Interstitial ad failed to open full screen content with error : Code: 0, Message: "
      "Internal error.";
  const std::vector<std::string> lines = TakeTexts();
  // The error is listed twice because two handlers report it, and InOrder needs a separate line
  // for each entry.
  EXPECT_TRUE(InOrder(lines, {"Showing interstitial ad.", failed, failed, "Loading the interstitial ad."}));
  EXPECT_EQ(OnScreen(), "");
}

TEST_F(InterstitialTest, TheCardCoversTheMenuWhileGameTimeGoesOn) {
  Enter(kMenuScene);
  Ok("wait 1.5");
  Ok("press /Canvas/MenuPanel/Garage");
  Ok("frames 1");
  // The Garage button opens its panel and asks for the interstitial. The rest of the test needs
  // the card on screen, hence the assert.
  ASSERT_EQ(OnScreen(), "interstitial");
  EXPECT_NE(Fails("press /Canvas/GaragePanel/Back").find("covered by /DontDestroyOnLoad/AdOverlay/FullScreen"),
            std::string::npos);
  const double before = world().time().time;
  Ok("wait 1");  // refused if the ad had stopped game time
  // The small tolerance allows for rounding when frame times are added up.
  EXPECT_GE(world().time().time, before + 1.0 - 1e-6);
  Ok("ads finish");  // the close button shows at once
  Ok(std::string("press ") + Card("Close"));
  Ok("frames 1");
  // The press refused earlier must work now that the card is gone.
  Ok("press /Canvas/GaragePanel/Back");
}

TEST_F(InterstitialTest, TheConsoleActsOnlyOnACardOnScreenAndRejectsBadSettings) {
  Ok("frames 1");
  EXPECT_EQ(Fails("ads close"), "no ad on screen");
  EXPECT_EQ(Fails("ads finish"), "no ad on screen");
  EXPECT_NE(Fails("ads fill 1.5").find("0 to 1"), std::string::npos);
  EXPECT_NE(Fails("ads latency -1").find("0 to 3600"), std::string::npos);
  EXPECT_NE(Fails("ads fail load bogus primary").find("no load failure named bogus"), std::string::npos);
  // The network is left out here, while the tertiary case below names one that does not exist. The
  // two mistakes get different errors.
  EXPECT_NE(Fails("ads fail show NOT_READY").find("name the network"), std::string::npos);
  EXPECT_NE(Fails("ads consent status maybe").find("no consent status named maybe"), std::string::npos);
  EXPECT_NE(Fails("ads fill 1 tertiary").find("primary or ostra"), std::string::npos);
  // A failure set for one network must stay with it: the primary entry still reads null.
  const nlohmann::json state = Ok("ads fail show NOT_READY ostra")["value"];
  EXPECT_EQ(state["ostra"]["failShow"], "NOT_READY");
  EXPECT_EQ(state["primary"]["failShow"], nullptr);
}

class AdsOffTest : public AdsTest {};  // no settings of its own

TEST_F(AdsOffTest, NothingCoversTheGameOfARunThatTestsSomethingElse) {
  Ok("ads off");
  Ok("wait 2");
  Ok("call AdsManager.ShowInterstitialAd");
  Ok("call AdsManager.ShowRewardedAd");
  Ok("frames 2");
  // The show calls themselves succeed on the console, yet with ads off neither kind may cover the
  // game.
  EXPECT_EQ(OnScreen(), "");
}

}  // namespace
}  // namespace ds::test
