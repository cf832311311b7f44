// How a course ends: completion with unlock, coins and rating; failure; the continue offer and its grant.
#include "course_session.h"
#include "game/audio/audio_manager.h"
#include "game/course/game_manager.h"
#include "game/state/progress.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_components.h"

namespace ds::test {
namespace {

// Plays courses to their end through console-style commands and checks what is left behind: stored
// counters and coins, visible panels, clock flags and log lines. A test starts a course, brings on
// an ending by a direct call, by hits or by letting the time run out, then waits past the
// two-second cover before it looks for the final panel. Blocks within a test share one world and
// one store, so they set the preferences they depend on before starting their course. Log counts
// cover just the lines written since the previous LogTexts call.
class OutcomeTest : public CourseTest {
 protected:
  // Looked up afresh on each call, since one test starts several courses. A course must be
  // running, as the instance is dereferenced unchecked.
  Rigidbody& Body() { return *GameManager::instance->vehicleBody.get(); }
  const char* kComplete = "/Canvas/CompletePanel";
  const char* kFailed = "/Canvas/FailedPanel";
  const char* kLoading = "/Canvas/LoadingPanel";
  const char* kContinue = "/Canvas/ContinuePanel";
};

TEST_F(OutcomeTest, CompletingUnlocksPaysAndShowsThePanelAfterTheCover) {
  {
    SCOPED_TRACE("CompletingUnlocksTheNextLevelOnlyFromTheFurthestOneAndPaysCoins");
    struct Case {
      int modeNo, levelNo;
      const char* counter;
      int before, after;
    };
    // The counter moves on only when the finished level equals it: 7 with 7 gives 8, while
    // replaying 3 with 7 leaves 7. Levels 14, 24 and 19 also match their counters yet add nothing,
    // so these are the ceilings of the three chapters.
    for (const Case& c :
         {Case{1, 7, "ChapterOneLevelUnlock", 7, 8}, Case{1, 3, "ChapterOneLevelUnlock", 7, 7},
          Case{2, 14, "ChapterTwoLevelUnlock", 14, 14}, Case{1, 24, "ChapterOneLevelUnlock", 24, 24},
          Case{3, 19, "ChapterThreeLevelUnlock", 19, 19}, Case{3, 4, "ChapterThreeLevelUnlock", 4, 5}}) {
      SCOPED_TRACE(std::string(c.counter) + " level " + std::to_string(c.levelNo));
      Ok("pref set " + std::string(c.counter) + " int " + std::to_string(c.before));
      // Reset for each case because the store carries over; otherwise the reward of 300 would pile
      // up and the fixed total of 800 would hold only once.
      Ok("pref set Coins int 500");
      StartCourse(c.modeNo, c.levelNo);
      if (c.modeNo != 3) CloseStartPage(c.modeNo, c.levelNo);
      Ok("call GameManager.GameComplete");
      // Checked with no wait after the call: counter and coins are written at completion itself,
      // not when the panel appears two seconds later.
      EXPECT_EQ(PrefInt(c.counter), c.after);
      EXPECT_EQ(PrefInt("Coins"), 800);
    }
  }
  {
    SCOPED_TRACE("TheCompletedPanelComesAfterATwoSecondCoverWithAnInterstitialThenTheBanner");
    // The cases above left this counter at 24, so it is put back to the level about to be played.
    Ok("pref set ChapterOneLevelUnlock int 7");
    StartCourse(1, 7);
    CloseStartPage(1, 7);
    Ok("wait 1");
    HitObstacle();
    // Discards the lines logged so far, so that the counts below start at the completion.
    LogTexts();
    Ok("call GameManager.GameComplete");
    EXPECT_TRUE(Body().isFrozen());
    EXPECT_EQ(Get("GameManager.timerGoing"), false);
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), false);
    EXPECT_EQ(TextAt("/Canvas/CompletePanel/Card/Hits/Value"), "1");
    // 1.9 s and then 0.2 s more bracket the two-second cover from both sides: still up at 1.9,
    // gone at 2.1.
    Ok("wait 1.9");
    EXPECT_TRUE(Shown(kLoading));
    EXPECT_FALSE(Shown(kComplete));
    std::vector<std::string> lines = LogTexts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsInterstitialRequest), 1) << "when the cover goes up";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsRectangleBannerShow), 0);
    Ok("wait 0.2");
    EXPECT_FALSE(Shown(kLoading));
    EXPECT_TRUE(Shown(kComplete));
    lines = LogTexts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsRectangleBannerShow), 1) << "with the panel";
    // Only the first four characters are compared, which accepts any time under ten seconds, as
    // the exact hundredths depend on the frames run.
    EXPECT_EQ(TextAt("/Canvas/CompletePanel/Card/Time/Value").substr(0, 4), "00:0");
    EXPECT_EQ(TextAt("/Canvas/CompletePanel/Card/Reward/Text"), "+300 coins");
  }
}

TEST_F(OutcomeTest, TheRatingFollowsTheHitsAlone) {
  struct Case {
    int hits;
    bool stars[3];
    bool medals[3];  // gold, silver, bronze
  };
  // Stars fall from three to none over zero to three hits, while the medal steps differently: gold
  // still stands at one hit, silver needs two, bronze three, and a fourth hit leaves no medal.
  const Case cases[] = {{0, {true, true, true}, {true, false, false}},
                        {1, {true, true, false}, {true, false, false}},
                        {2, {true, false, false}, {false, true, false}},
                        {3, {false, false, false}, {false, false, true}},  // stars as the scene has them
                        {4, {false, false, false}, {false, false, false}}};
  const char* medals[] = {"Gold", "Silver", "Bronze"};
  for (const Case& c : cases) {
    SCOPED_TRACE("hits " + std::to_string(c.hits));
    StartCourse(3, 2);
    // The count is written directly, with no frame requested before completion, because three real
    // hits followed by a frame would bring up the continue offer instead.
    Ok("set GameManager.collisionCount " + std::to_string(c.hits));
    Ok("call GameManager.GameComplete");
    Ok("wait 2.1");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Shown("/Canvas/CompletePanel/Card/Stars/Star" + std::to_string(i + 1) + "/Full"), c.stars[i]) << i;
      EXPECT_EQ(Shown("/Canvas/CompletePanel/Card/Medal/" + std::string(medals[i])), c.medals[i]) << medals[i];
    }
  }
}

TEST_F(OutcomeTest, OneContinueGivesAFullCountdownAndNoHits) {
  {
    SCOPED_TRACE("ContinueAfterTheThirdHitGivesAFullCountdownAndNoHitsOnce");
    StartCourse(3, 6);
    // 80 s left and 40 s elapsed make up a course of 120 s that is a third used, so a refill to
    // 120 can be told from a clock that merely resumes.
    Ok("set GameManager.timeRemaining 80");
    Ok("set GameManager.elapsedTime 40");
    for (int hit = 0; hit < 3; ++hit) HitObstacle();
    // The offer appears on the frame after the third hit, so one has to run before looking.
    Ok("frames 1");
    EXPECT_TRUE(Shown(kContinue));
    EXPECT_TRUE(Body().isFrozen());
    EXPECT_EQ(TextAt("/Canvas/ContinuePanel/Card/Offer"), "Watch a video to continue with a full 2:00 and 0 hits");
    LogTexts();
    Ok("press /Canvas/ContinuePanel/Card/Watch");
    // Pressing the button only raises this flag; the car stays frozen and the offer open until the
    // grant is called.
    EXPECT_EQ(SharedMenuFields(world()).continueLevel, true);
    Ok("frames 1");
    EXPECT_TRUE(Shown(kContinue)) << "nothing changes until the reward is granted";

    // The reward grant.
    Ok("call GameManager.ContinueGameByWatchingAd");
    Ok("frames 1");
    EXPECT_FALSE(Shown(kContinue));
    EXPECT_FALSE(Body().isFrozen());
    EXPECT_EQ(TextAt("/Canvas/Hud/Hits/Value"), "0/3");
    const float dt = world().time().deltaTime;
    // One frame has already run since the grant, so the countdown reads 120 less that frame's
    // time.
    EXPECT_NEAR(Get("GameManager.timeRemaining").get<float>(), 120.0f - dt, 1e-3f);
    EXPECT_EQ(TextAt("/Canvas/FailedPanel/Card/Time/Value").substr(0, 6), "02:00.");
    EXPECT_EQ(Get("GameManager.showOnce"), true);

    // The count restarted at 0, so it takes three new hits to reach the limit again; this time the
    // cover goes up at once and leads to failure.
    for (int hit = 0; hit < 3; ++hit) HitObstacle();
    Ok("frames 1");
    EXPECT_FALSE(Shown(kContinue)) << "no second offer";
    EXPECT_TRUE(Shown(kLoading));
    Ok("wait 2.1");
    EXPECT_TRUE(Shown(kFailed));
    EXPECT_EQ(TextAt("/Canvas/FailedPanel/Card/Reason"), "Too many hits!");
    EXPECT_EQ(TextAt("/Canvas/FailedPanel/Card/Hits/Value"), "3");
  }
  {
    SCOPED_TRACE("TheSecondTimeOutLeavesNoughtWhileTheCourseCanStillBeFinished");
    StartCourse(3, 7);
    // Leaves less time than the following wait, so the countdown runs out within it without
    // playing two minutes.
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 0.2");
    ASSERT_TRUE(Shown(kContinue));
    Ok("call GameManager.ContinueGameByWatchingAd");
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 1");
    EXPECT_EQ(TextAt("/Canvas/Hud/Timer/Value"), "0:00");
    // After the continue is used, running out of time differs from a third hit: the countdown
    // rests at zero, the course goes on, and the finish still counts.
    EXPECT_EQ(Get("GameManager.timeStartedInGamePlay"), true);
    EXPECT_EQ(Get("GameManager.timerGoing"), true);
    EXPECT_FALSE(Shown(kContinue));
    EXPECT_FALSE(Shown(kLoading));
    Ok("call GameManager.GameComplete");
    Ok("wait 2.1");
    EXPECT_TRUE(Shown(kComplete));
    // No obstacle was hit, and running out of time twice does not lower the rating.
    EXPECT_TRUE(Shown("/Canvas/CompletePanel/Card/Medal/Gold"));
  }
}

TEST_F(OutcomeTest, FailingRunsOnceAndSkippingTheOfferFails) {
  {
    SCOPED_TRACE("SkippingTheOfferFailsTheCourse");
    StartCourse(3, 8);
    Ok("set GameManager.timeRemaining 0.05");
    Ok("wait 0.2");
    ASSERT_TRUE(Shown(kContinue));
    // Skipping takes the same road as a failure, cover first and panel after, and keeps the reason
    // that led to the offer.
    Ok("press /Canvas/ContinuePanel/Card/Skip");
    EXPECT_FALSE(Shown(kContinue));
    EXPECT_TRUE(Shown(kLoading));
    Ok("wait 2.1");
    EXPECT_TRUE(Shown(kFailed));
    EXPECT_EQ(TextAt("/Canvas/FailedPanel/Card/Reason"), "Time is up!");
  }
  {
    SCOPED_TRACE("ARepeatedFailureOnlyAsksForAnotherInterstitial");
    StartCourse(3, 9);
    auto* audio = world().FindObjectOfType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    AudioSource* failedSound = nullptr;
    for (Sounds& s : audio->sound)
      if (s.name == "Game Failed") failedSound = s.audioSource.get();
    ASSERT_NE(failedSound, nullptr);

    LogTexts();
    Ok("call GameManager.GameFailed");
    EXPECT_TRUE(failedSound->isPlaying());
    Ok("wait 2.1");
    EXPECT_TRUE(Shown(kFailed));
    // Stopped by hand so that a replay by the second call would show; otherwise the first playback
    // could still be running and hide the difference.
    failedSound->Stop();
    std::vector<std::string> lines = LogTexts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsInterstitialRequest), 1);

    Ok("call GameManager.GameFailed");
    Ok("wait 2.1");
    EXPECT_FALSE(failedSound->isPlaying()) << "the sound is not played again";
    EXPECT_TRUE(Shown(kFailed)) << "the panel stays; no second cover";
    EXPECT_FALSE(Shown(kLoading));
    // The earlier request was already read out above, so a count of one here belongs to the second
    // call alone.
    lines = LogTexts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsInterstitialRequest), 1) << "one more interstitial";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsRectangleBannerShow), 0) << "no second handler";
  }
}

}  // namespace
}  // namespace ds::test
