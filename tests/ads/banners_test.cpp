// Both banners: start-up requests, show and hide by the panels, their events and log lines, the overlay slots.
#include "ads_session.h"

namespace ds::test {
namespace {

class BannerTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Consent is settled before the session has run a frame, so the ad start-up that the tests
    // wait for finds it decided.
    Ok("ads consent status not-required");
  }
  static std::string Slot(const char* name) { return std::string(kOverlay) + "/" + name; }
};

TEST_F(BannerTest, TheSettingsPanelShowsTheRectangleBannerUntilThePlayerGoesBack) {
  Enter(kMenuScene);
  Ok("wait 1.5");
  // Drops the start-up lines, so the order checked below comes from the button press alone.
  TakeTexts();
  Ok("press /Canvas/MenuPanel/Settings");
  // One press leads to both ads, the interstitial first and the banner after a delay. The wait is
  // long enough to cover both.
  Ok("wait 2.1");
  EXPECT_TRUE(InOrder(TakeTexts(), {"Showing interstitial ad.", "Showing rectangle banner ad."}));
  EXPECT_TRUE(Active(Slot("RectangleBanner")));
  Ok("ads close");  // the interstitial covers the settings panel until closed
  Ok("frames 1");
  EXPECT_TRUE(Active(Slot("RectangleBanner"))) << "it stays until a hide caller runs";
  Ok("press /Canvas/SettingPanel/Window/Done");
  Ok("frames 1");
  EXPECT_FALSE(Active(Slot("RectangleBanner")));
}

TEST_F(BannerTest, ShowingTwiceLogsTwiceChangesNothingOnScreenAndRecordsOneImpression) {
  Ok("wait 1.5");
  TakeTexts();
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("frames 3");
  const std::vector<std::string> lines = TakeTexts();
  // Each call writes its line, but the second one finds the banner already up, so the impression
  // and its payment are counted once.
  EXPECT_EQ(CountOf(lines, "Showing rectangle banner ad."), 2);
  EXPECT_EQ(CountOf(lines, "Rectangle Banner view recorded an impression."), 1);
  EXPECT_EQ(CountOf(lines, "Rectangle Banner view paid 900 USD."), 1);
  EXPECT_TRUE(Active(Slot("RectangleBanner")));
  EXPECT_FALSE(TextAt(Slot("RectangleBanner") + "/Title").empty()) << "a house ad fills the card";
  EXPECT_EQ(TextAt(Slot("RectangleBanner") + "/Badge/Text"), "Test Ad");
  Ok("call AdsManager.HideRectangleBannerAd");
  Ok("frames 1");
  EXPECT_FALSE(Active(Slot("RectangleBanner")));
  // The take before the hide emptied the log, so a line found here could come only from hiding or
  // the frame after it.
  EXPECT_TRUE(TakeTexts().empty()) << "hiding writes no line";
}

TEST_F(BannerTest, ShowAndHideBeforeTheViewExistsWriteTheirErrorLines) {
  Ok("frames 1");  // the SDK has not started yet: no view
  TakeTexts();
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("call AdsManager.HideRectangleBannerAd");
  std::vector<LogLine> lines = TakeLog();
  // Show and hide report the missing view in different words, "ready" and "loaded", and both do so
  // at error level. The assert protects the two indexed reads below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "rectangle banner ad is not ready yet.");
  EXPECT_EQ(lines[1].text, "rectangle banner ad is not loaded yet.");
  for (const LogLine& l : lines) EXPECT_EQ(l.level, LogLevel::Error);
}

TEST_F(BannerTest, ALoadFailureLeavesTheViewInPlaceAndRequestsNothingNew) {
  Ok("ads fail load network primary");
  Ok("wait 1.5");
  std::vector<std::string> errors;
  // Whole log lines are taken here because the level is needed to pick out the errors.
  for (const LogLine& l : TakeLog())
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  // CountOf compares whole lines, so the rectangle banner's message, which contains this one apart
  // from its capital letter, is not counted here.
  EXPECT_EQ(CountOf(errors, "Banner view failed to load an ad with error : Code: 2, Message: Network error."), 1);
  EXPECT_EQ(CountOf(errors, "Rectangle Banner view failed to load an ad with error : Code: 2, Message: Network error."),
            1);
  // Loads can succeed again from here on. A retry would therefore leave a "loaded" line, and the
  // missing line below shows that neither the failure nor the show call started one.
  Ok("ads fail load none");
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("wait 2");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_EQ(CountOf(lines, "Showing rectangle banner ad."), 1);
  EXPECT_TRUE(Starting(lines, "Rectangle Banner view loaded").empty()) << "no retry";
  EXPECT_FALSE(Active(Slot("RectangleBanner"))) << "a shown view with no ad shows nothing";
  // Both views are still listed although neither of them got an ad.
  EXPECT_EQ(Ok("ads")["value"]["banners"].size(), 2u);
}

TEST_F(BannerTest, EachLoadCallAttachesAnotherSetOfHandlersAndDestroyingNothingIsSilent) {
  Ok("wait 1.5");
  TakeTexts();
  Ok("call AdsManager.LoadBannerAd");
  Ok("wait 1");
  std::vector<std::string> lines = TakeTexts();
  // A new view would have logged its creation before this line.
  EXPECT_EQ(lines.front(), "Loading banner ad.") << "the view exists: no new one is made";
  // One load, reported twice: the handlers attached at start-up are still on the view, and this
  // call added a second set.
  EXPECT_EQ(Starting(lines, "Banner view loaded an ad with response : ").size(), 2u);
  Ok("call AdsManager.DestroyBannerView");
  Ok("call AdsManager.DestroyBannerView");
  Ok("call AdsManager.ShowBannerAd");
  Ok("call AdsManager.HideBanner");
  // Four calls leave one line. The second destroy, and the show and hide of a banner with no view,
  // write nothing, unlike the rectangle banner's show and hide, which log errors.
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Destroying banner view."});
  Ok("call AdsManager.CreateRectangleBannerView");
  // The old view is destroyed inside the create call, after the creation line has been written.
  EXPECT_EQ(TakeTexts(),
            (std::vector<std::string>{"Creating rectangle banner view", "Destroying rectangle banner view."}));
  // Start-up made two views. The plain banner was destroyed and the rectangle one replaced, which
  // leaves one.
  EXPECT_EQ(Ok("ads")["value"]["banners"].size(), 1u) << "the replaced view is gone";
}

TEST_F(BannerTest, PressingABannerIsAClickOnIt) {
  Ok("wait 1.5");
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("call AdsManager.ShowBannerAd");
  Ok("frames 1");
  EXPECT_TRUE(Active(Slot("TopBanner")));
  TakeTexts();
  Ok(std::string("press ") + Slot("RectangleBanner"));
  Ok(std::string("press ") + Slot("TopBanner"));
  // The click, the opening and the closing are spread over the frames after the press.
  Ok("frames 2");
  const std::vector<std::string> lines = TakeTexts();
  // Each banner's order is checked separately, so the two sets of lines may be interleaved.
  EXPECT_TRUE(InOrder(lines, {"Rectangle Banner view was clicked.", "Rectangle Banner view full screen content opened.",
                              "Rectangle Banner view full screen content closed."}));
  EXPECT_TRUE(InOrder(lines, {"Banner view was clicked.", "Banner view full screen content opened.",
                              "Banner view full screen content closed."}));
}

}  // namespace
}  // namespace ds::test
