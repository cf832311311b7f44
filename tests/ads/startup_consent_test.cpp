// The ad manager's start-up, its ids and `instance`, and the consent chain, end to end.
#include <fstream>

#include "ads_session.h"
#include "game/ads/ads_manager.h"
#include "platform/ads/ad_types.h"
#include "platform/core/world.h"

namespace ds::test {
namespace {

// Runs the start-up scene, where the ad manager creates its banners and loads its ads while a
// separate consent chain updates the status, loads a form and shows it only when required. Tests
// change ids, statuses or failures before the first wait, because start-up acts on them as soon as
// time moves. Loading the scene a second time gives a second manager beside the persistent first
// one. Relaunch starts the game again over the same directory, so a stored consent answer is read
// back.
class StartupTest : public AdsTest {};

TEST_F(StartupTest, StartUpLoadsAllFourPlacementsAndHidesBothBanners) {
  Ok("wait 1.5");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_TRUE(
      InOrder(lines, {"Creating banner view", "Loading banner ad.", "Creating rectangle banner view",
                      "Loading rectangle banner ad.", "Loading the interstitial ad.", "Loading the rewarded ad."}));
  // Matched by prefix, since the response details after the parenthesis are not part of the check;
  // a count of one rules out a second load of the same placement.
  for (const char* loaded :
       {"Banner view loaded an ad with response : ResponseInfo(",
        "Rectangle Banner view loaded an ad with response : ResponseInfo(",
        "Interstitial ad loaded with response : ResponseInfo(", "Rewarded ad loaded with response : ResponseInfo("})
    EXPECT_EQ(Starting(lines, loaded).size(), 1u) << loaded;
  const nlohmann::json banners = Ok("ads")["value"]["banners"];
  ASSERT_EQ(banners.size(), 2u);
  // Loaded but not visible: a banner must wait for an explicit show call even when its ad is
  // ready.
  for (const nlohmann::json& b : banners) {
    EXPECT_TRUE(b["loaded"].get<bool>());
    EXPECT_FALSE(b["visible"].get<bool>());
  }
  EXPECT_EQ(banners[0]["size"], "banner");
  EXPECT_EQ(banners[0]["position"], "top");
  EXPECT_EQ(banners[1]["size"], "medium-rectangle");
  EXPECT_EQ(banners[1]["position"], "bottom-left");
  EXPECT_FALSE(Active(std::string(kOverlay) + "/TopBanner"));
  EXPECT_FALSE(Active(std::string(kOverlay) + "/RectangleBanner"));
}

// One start-up with test ads on or off. The rectangle and reward ids are set to the same values in
// both cases, so only the banner id is an input here.
struct IdCase {
  bool testAds;
  const char* banner;          // as set in the scene
  const char* expectedBanner;  // as requested
  const char* expectedRectangle;
  const char* expectedReward;
};

class AdUnitIds : public AdsTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(AdUnitIds, TestAdsReplaceTheIdsOtherwiseTheyAreUsedAsSet) {
  const IdCase& c = GetParam();
  Ok(std::string("set AdsManager.testAds ") + (c.testAds ? "true" : "false"));
  Ok(std::string("set AdsManager.idBanner \"") + c.banner + "\"");
  // The space and the # show that an id reaches the request unchanged, without trimming or
  // parsing.
  Ok("set AdsManager.idRectangleBanner \"rect #1\"");
  Ok("set AdsManager.idReward \"\"");
  Ok("wait 1.5");
  EXPECT_EQ(Value("AdsManager.idBanner"), c.expectedBanner);
  EXPECT_EQ(Value("AdsManager.idReward"), c.expectedReward);
  // Checked only with test ads on, because the test itself never sets these two ids and so has no
  // expected value for them otherwise.
  if (c.testAds) {
    EXPECT_EQ(Value("AdsManager.idApp"), "test-app-0000000000000000~0000000001");
    EXPECT_EQ(Value("AdsManager.idInterstitial"), "test-app-0000000000000000/0000000003");
  }
  const nlohmann::json banners = Ok("ads")["value"]["banners"];
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0]["adUnitId"], c.expectedBanner);
  EXPECT_EQ(banners[1]["adUnitId"], c.expectedRectangle);
  // With test ads the empty reward id has been replaced, so no load fails; without them it goes
  // out empty and fails exactly once.
  const std::vector<std::string> lines = TakeTexts();
  // An empty id is not the game's to check: the network turns the request down.
  EXPECT_EQ(Starting(lines, "Rewarded ad failed to load an ad with error : Code: 1").size(), c.testAds ? 0u : 1u);
}

// In the first case both banner formats end up with the same test id, whatever the scene had set;
// in the second each keeps its own.
INSTANTIATE_TEST_SUITE_P(Ads, AdUnitIds,
                         ::testing::Values(IdCase{true, "anything", kTestBannerId, kTestBannerId,
                                                  "test-app-0000000000000000/0000000004"},
                                           IdCase{false, "my banner/42", "my banner/42", "rect #1", ""}));

TEST_F(StartupTest, ASecondStartUpSceneKeepsTheFirstInstanceAndItsPlacements) {
  Ok("ads consent status not-required");
  Ok("wait 1.5");
  AdsManager* first = Ads();
  ASSERT_NE(first, nullptr);
  // This path puts the first manager outside the start-up scene, which is why it outlives the
  // scene loads below.
  EXPECT_EQ(first->gameObject().path(), "/DontDestroyOnLoad/AdsManager");
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(kStartupScene, error)) << error;
  Ok("wait 1.5");
  EXPECT_EQ(Ads(), first);
  EXPECT_EQ(Ok("ads")["value"]["banners"].size(), 4u) << "the second manager loads its own placements";
  Enter(kMenuScene);
  EXPECT_EQ(Ads(), first);
  EXPECT_EQ(Ok("ads")["value"]["banners"].size(), 2u) << "the second manager's views ended with its scene";
  TakeTexts();
  // The call must reach the surviving manager and its own view; a single log line shows that no
  // second manager answers as well.
  Ok("call AdsManager.ShowRectangleBannerAd");
  Ok("frames 2");
  EXPECT_TRUE(Active(std::string(kOverlay) + "/RectangleBanner"));
  EXPECT_EQ(CountOf(TakeTexts(), "Showing rectangle banner ad."), 1);
}

TEST_F(StartupTest, CallbacksForAManagerWhoseSceneEndedAreDropped) {
  Ok("ads consent status not-required");
  Ok("wait 1.5");
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(kStartupScene, error)) << error;
  Ok("frames 1");  // the second manager starts its SDK and asks for consent: answers are on their way
  ASSERT_TRUE(world().LoadSceneNow(kMenuScene, error)) << error;
  TakeTexts();
  // Long enough for the pending answers to arrive. The first manager's own start-up lines were
  // taken earlier, so a line found now could only come from the ended one.
  Ok("wait 2");
  const std::vector<std::string> lines = TakeTexts();
  EXPECT_EQ(CountOf(lines, "Creating banner view"), 0) << "the second manager's start-up answer found it gone";
  EXPECT_EQ(CountOf(lines, "Loading the interstitial ad."), 0);
}

// ---- Consent ----------------------------------------------------------------------------------------------------

TEST_F(StartupTest, AFirstRunInTheDebugRegionShowsTheFormOnceAnsweredNeverAgain) {
  // No status is set, so this is the default first run, which counts as required.
  Ok("wait 2");
  EXPECT_EQ(OnScreen(), "consent");
  EXPECT_EQ(Ok("ads")["value"]["consent"]["status"], "required");
  Ok(std::string("press ") + kOverlay + "/ConsentDialog/Panel/DoNotConsent");
  Ok("wait 2");
  EXPECT_EQ(OnScreen(), "");
  EXPECT_TRUE(ads().hasConsentForm()) << "the chain ends with a loaded form that is not shown";
  std::ifstream file(dir / "ad-consent");
  std::string word;
  file >> word;
  EXPECT_EQ(word, "decline") << "the answer is kept in the consent SDK's own file";
  EXPECT_EQ(Ok("pref dump")["prefs"].dump().find("consent"), std::string::npos) << "not in the game's store";

  // The stored word is read on this launch. Declining counts as an answer too: the status is
  // obtained and no form comes up.
  Relaunch();
  Ok("wait 3");
  EXPECT_EQ(OnScreen(), "");
  EXPECT_EQ(Ok("ads")["value"]["consent"]["status"], "obtained");
}

TEST_F(StartupTest, ADamagedConsentFileIsReportedAndTheFormAsksAgain) {
  {
    // The inner scope closes the stream, so the bytes are on disk before the relaunch reads them.
    std::ofstream file(dir / "ad-consent");
    file << "\x01garbage";
  }
  Relaunch();
  int damaged = 0;
  for (const LogLine& l : TakeLog())
    damaged += l.level == LogLevel::Error && l.text.find("ad consent file") != std::string::npos ? 1 : 0;
  EXPECT_EQ(damaged, 1);
  Ok("wait 2");
  EXPECT_EQ(OnScreen(), "consent");
  Ok(std::string("press ") + kOverlay + "/ConsentDialog/Panel/Consent");
  Ok("frames 2");
  std::ifstream file(dir / "ad-consent");
  std::string word;
  file >> word;
  EXPECT_EQ(word, "consent") << "the next answer replaces the damaged file";
}

class ConsentStatuses : public AdsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentStatuses, OnlyRequiredShowsTheFormAndTheLoadedFormIsKept) {
  Ok(std::string("ads consent status ") + GetParam());
  Ok("wait 2.5");
  // Each status ends with a loaded form, but only this one puts it on screen; in the required case
  // it is still unanswered when checked.
  const bool required = std::string(GetParam()) == "required";
  EXPECT_EQ(OnScreen(), required ? "consent" : "");
  EXPECT_TRUE(ads().hasConsentForm());
  for (const LogLine& l : TakeLog()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Ads, ConsentStatuses, ::testing::Values("unknown", "not-required", "required", "obtained"));

TEST_F(StartupTest, NoFormAvailableEndsTheChainSilently) {
  Ok("ads consent form none");
  Ok("wait 3");
  EXPECT_EQ(OnScreen(), "");
  EXPECT_FALSE(ads().hasConsentForm());
  for (const LogLine& l : TakeLog()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(StartupTest, DismissingWhileStillRequiredShowsTheFormAgain) {
  // A fixed status is not changed by the answer, so each dismissal leads to another load and
  // another show.
  Ok("ads consent status required");
  Ok("wait 2");
  ASSERT_EQ(OnScreen(), "consent");
  Ok(std::string("press ") + kOverlay + "/ConsentDialog/Panel/Consent");
  EXPECT_EQ(OnScreen(), "");
  Ok("wait 1.5");
  EXPECT_EQ(OnScreen(), "consent") << "a fresh form is loaded and shown while the status stays Required";
  Ok("ads consent answer consent");  // from now on each form answers itself after the latency
  int shows = 0;
  std::string last = OnScreen();
  // Counts changes to the form, not frames with it: "", consent, consent, "", consent gives 2.
  // Starting from the current screen keeps a form that is already open from being counted.
  for (int frame = 0; frame < 240; ++frame) {
    Ok("frames 1");
    const std::string now = OnScreen();
    shows += now == "consent" && last != "consent" ? 1 : 0;
    last = now;
  }
  EXPECT_GE(shows, 2) << "answered, loaded again and shown again, for as long as the status stays Required";
  // Lifts the fixed status, so the answer stored by the earlier forms decides again.
  Ok("ads consent status auto");
  Ok("wait 2");
  EXPECT_EQ(OnScreen(), "") << "the stored answer makes the status Obtained: the chain ends";
}

// Pairs the word given to the fail command with the failure whose text must appear in the log.
struct ConsentErrorCase {
  const char* step;
  ads::ConsentFailure failure;
};

class ConsentErrors : public AdsTest, public ::testing::WithParamInterface<ConsentErrorCase> {};

TEST_P(ConsentErrors, AnErrorIsLoggedOnceAndTheChainStops) {
  Ok(std::string("ads fail consent ") + GetParam().step);
  Ok("wait 4");
  std::vector<std::string> errors;
  for (const LogLine& l : TakeLog())
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  // Exactly one error in four seconds shows both that the failure is reported and that no later
  // step or retry adds another.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ads::ErrorFor(GetParam().failure).ToString());
  EXPECT_EQ(OnScreen(), "");
  EXPECT_EQ(Ok("ads")["value"]["banners"].size(), 2u) << "the ad placements are not affected";
}

// The show case relies on the default first-run status being required; with any other status the
// form would not be shown and there would be no error.
INSTANTIATE_TEST_SUITE_P(Ads, ConsentErrors,
                         ::testing::Values(ConsentErrorCase{"update", ads::ConsentFailure::Update},
                                           ConsentErrorCase{"load", ads::ConsentFailure::Load},
                                           ConsentErrorCase{"show", ads::ConsentFailure::Show}));

}  // namespace
}  // namespace ds::test
