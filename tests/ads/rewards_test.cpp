// The daily and timed rewards: the calendar's rules, the stored state and its repair, the panel, the menu's timer
// label, the daily payout and the rewards hooks.
#include <gtest/gtest.h>

#include "ads_session.h"
#include "game/ads/rewards_hooks.h"
#include "game/menu/daily_reward_payout.h"
#include "game/state/progress.h"
#include "game/state/reward_grant.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/rewards/daily_rewards_panel.h"
#include "platform/rewards/reward_calendar.h"
#include "platform/rewards/timed_rewards.h"

namespace ds::test {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

// ---- The rules --------------------------------------------------------------------------------------------------

TEST(RewardCalendar, ADailyRunContinuesWithinADayAfterTheWaitAndStartsAgainAfterAMissedDay) {
  // `lastDay` and `ago` describe the last claim, with 0 for no claim yet. The last three fields
  // are the expected answer: whether a claim is open, for which day, and how long the wait still
  // is.
  struct Case {
    int lastDay;
    int64_t ago;
    int dayCount;
    bool claimable;
    int day;
    int64_t secondsLeft;
  };
  const int64_t now = 1'750'000'000;
  // Day 1 claimed 10 hours ago leaves 24 - 10 = 14 hours. One second short of two days still leads
  // from day 3 to day 4, while exactly two days starts again at day 1. Day 7 is followed by day 1
  // in a run of seven and by day 8 in a run of eight. A claim three days in the future waits one
  // day, not four.
  for (const Case& c :
       {Case{0, 0, 7, true, 1, 0}, Case{1, 10 * kHour, 7, false, 2, 14 * kHour}, Case{1, kDay, 7, true, 2, 0},
        Case{3, 2 * kDay - 1, 7, true, 4, 0}, Case{3, 2 * kDay, 7, true, 1, 0}, Case{7, kDay + kHour, 7, true, 1, 0},
        Case{7, kDay + kHour, 8, true, 8, 0}, Case{2, -3 * kDay, 7, false, 3, kDay}}) {
    SCOPED_TRACE("day " + std::to_string(c.lastDay) + ", " + std::to_string(c.ago) + " s ago");
    const DailyStatus s = EvaluateDaily(c.lastDay, now - c.ago, c.dayCount, now);
    EXPECT_EQ(s.claimable, c.claimable);
    EXPECT_EQ(s.day, c.day);
    EXPECT_EQ(s.secondsLeft, c.secondsLeft);
  }
}

TEST(RewardCalendar, ATimedGiftIsReadyAtFirstThenEveryPeriodAndNeverWaitsLongerThanOne) {
  const int64_t now = 1'750'000'000;
  // No stored time means that no gift was ever claimed, so there is nothing to wait for.
  EXPECT_TRUE(EvaluateTimed(std::nullopt, 4 * kHour, now).ready);
  EXPECT_EQ(EvaluateTimed(now - kHour, 4 * kHour, now).secondsLeft, 3 * kHour);
  EXPECT_TRUE(EvaluateTimed(now - 4 * kHour, 4 * kHour, now).ready);
  // Plain subtraction would give 24 + 4 = 28 hours. The wait is held to one period of 4.
  EXPECT_EQ(EvaluateTimed(now + kDay, 4 * kHour, now).secondsLeft, 4 * kHour) << "a clock set back";
}

TEST(RewardCalendar, RemainingTimesAndStoredTimes) {
  std::string text;
  // Hours are not turned into days, so they can pass 24 and take three digits. Negative times read
  // as zero.
  for (auto [seconds, expected] : {std::pair<int64_t, const char*>{0, "00:00:00"},
                                   {3661, "01:01:01"},
                                   {kDay, "24:00:00"},
                                   {-5, "00:00:00"},
                                   {100 * kHour, "100:00:00"}}) {
    FormatRemaining(seconds, text);
    EXPECT_EQ(text, expected);
  }
  EXPECT_EQ(ParseStoredTime("1750000000"), 1'750'000'000);
  EXPECT_EQ(ParseStoredTime("0"), 0);
  // A stored time is digits and nothing else, so signs, spaces and trailing letters are refused.
  // The last value does not fit in 64 signed bits. Refusal gives nullopt and not 0, because "0" is
  // a valid time.
  for (const char* bad : {"", "-5", "+5", "12a", "abc", " 12", "9999999999999999999"})
    EXPECT_EQ(ParseStoredTime(bad), std::nullopt) << bad;
}

TEST(DailyRewardPayout, TheTableDecidesTheCoinsNotThePrizeAmount) {
  struct Case {
    int day, amount, coins;
  };
  // Day 3 pays 300 even when its prize says 50, but nothing when the amount is zero or negative.
  // Day 7 pays 700 whatever the amount. Days outside 1 to 7 pay nothing, even with an amount of
  // 100.
  for (const Case& c :
       {Case{1, 100, 100}, Case{3, 50, 300}, Case{6, 1, 600}, Case{7, 700, 700}, Case{7, 0, 700}, Case{7, -5, 700},
        Case{2, 0, 0}, Case{3, -1, 0}, Case{8, 100, 0}, Case{0, 100, 0}, Case{-1, 0, 0}}) {
    EXPECT_EQ(DailyRewardPayout::CoinsFor(c.day, c.amount), c.coins) << "day " << c.day << ", amount " << c.amount;
  }
}

// ---- In the game ------------------------------------------------------------------------------------------------

class RewardsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Ok("ads consent status not-required");
    Ok("ads fill 0");  // no interstitial covers the panels
  }
  static std::string Panel(const std::string& part) { return "/Canvas/DailyRewardPanel/" + part; }
  void EnterMenu() {
    Enter(kMenuScene);
    // Checked on entry, so that a scene without the panel fails with one clear message and not
    // with a failed lookup for each of its parts.
    GameObject* panel = world().FindObject("/Canvas/DailyRewardPanel");
    ASSERT_TRUE(panel && panel->GetComponent<DailyRewardsPanel>())
        << "the menu's daily-reward panel is {\"template\": \"ads/daily_rewards_panel\", \"active\": false} "
           "under /Canvas";
  }
  static constexpr const char* kLabel = "/Canvas/MenuPanel/DailyRewardTimer";
  bool Interactable(const std::string& path) { return Ok("obj " + path)["value"]["interactable"].get<bool>(); }
  // Writes the stored calendar, then starts the game again so the rewards read it.
  void StoreCalendarAndRelaunch(const std::string& day, const std::string& time) {
    // The arguments carry a type and a value, such as "int 3". An empty one leaves its key unset,
    // which gives the tests a calendar with one half missing.
    if (!day.empty()) Ok("pref set DailyRewardsDay " + day);
    if (!time.empty()) Ok("pref set DailyRewardsLastClaim " + time);
    Relaunch();
    Ok("ads consent status not-required");
    Ok("ads fill 0");
  }
};

TEST_F(RewardsTest, ThePanelClaimsTodaysPrizeAndTheMenuLabelFollowsTheWait) {
  EnterMenu();
  EXPECT_EQ(TextAt(kLabel), "Reward Ready");
  Ok("press /Canvas/MenuPanel/DailyReward");
  EXPECT_EQ(TextAt(Panel("Window/Tiles/Day1/Label")), "Day 1");
  EXPECT_EQ(TextAt(Panel("Window/Tiles/Day1/Amount")), "100");
  EXPECT_EQ(TextAt(Panel("Window/Tiles/Day7/Amount")), "700");
  EXPECT_TRUE(Active(Panel("Window/Tiles/Day1/Today")));
  EXPECT_FALSE(Active(Panel("Window/Tiles/Day2/Today")));
  EXPECT_EQ(TextAt(Panel("Window/Status")), "Your reward is ready!");
  // Read before the claim, so the check does not depend on how many coins a new store starts with.
  const int coins = Pref("Coins");
  Ok("press " + Panel("Window/Claim"));
  EXPECT_EQ(Pref("Coins"), coins + 100);
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 100) << "the daily hook adds the prize's amount too";
  EXPECT_TRUE(Active(Panel("Result")));
  EXPECT_EQ(TextAt(Panel("Result/Card/Amount")), "+100 coins");
  EXPECT_FALSE(Interactable(Panel("Window/Claim")));
  EXPECT_TRUE(Active(Panel("Window/Tiles/Day1/Claimed")));
  EXPECT_EQ(TextAt(Panel("Window/Status")), "Next reward in 24:00:00");
  EXPECT_EQ(TextAt(kLabel), "24:00:00");
  Ok("press " + Panel("Result/Card/Ok"));
  EXPECT_FALSE(Active(Panel("Result")));

  // Only the wall clock moves here. Going forward it is believed, so one hour takes the label from
  // 24 hours to 23.
  clock.now += kHour;
  Ok("frames 1");
  EXPECT_EQ(TextAt(kLabel), "23:00:00") << "the remaining time alone";
  EXPECT_EQ(TextAt(kLabel), Value("DailyRewards.timeLeft").get<std::string>());
  EXPECT_EQ(TextAt(Panel("Window/Status")), "Next reward in 23:00:00");
  // Together with the hour above this makes 24 hours, the exact moment when the next day opens.
  clock.now += 23 * kHour;
  Ok("frames 1");
  EXPECT_EQ(TextAt(kLabel), "Reward Ready");
  EXPECT_TRUE(Interactable(Panel("Window/Claim")));
  EXPECT_TRUE(Active(Panel("Window/Tiles/Day2/Today")));
  EXPECT_EQ(Value("DailyRewards.day"), 2);
}

struct PayoutCase {
  int storedDay;
  int amount;  // of the prize of the day claimed next
  int days;    // in the run
  int coins;   // after the claim, from 1000
};

class DailyPayout : public RewardsTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(DailyPayout, AClaimPaysByTheTable) {
  const PayoutCase& c = GetParam();
  // A claim 25 hours old is past the one-day wait and still inside the second day, so the run goes
  // on to the next day and does not start again.
  StoreCalendarAndRelaunch("int " + std::to_string(c.storedDay), "string " + std::to_string(clock.now - kDay - kHour));
  // Replaces the list with eight prizes, which makes a day 8 that the payout table does not cover.
  if (c.days == 8) {
    std::string list = "[";
    for (int d = 1; d <= 8; ++d) list += (d > 1 ? "," : "") + std::string("{\"unit\":\"coins\",\"amount\":100}");
    Ok("set DailyRewards.rewards " + list + "]");
  }
  // The day after the stored one, wrapping at the end of the run: 2 % 7 + 1 = 3, and 7 % 8 + 1 =
  // 8. The prize list counts from 0, so day 3 is rewards[2].
  const int claimed = c.storedDay % c.days + 1;
  Ok("set DailyRewards.rewards[" + std::to_string(claimed - 1) + "].amount " + std::to_string(c.amount));
  // A fixed start, so the expected coins are 1000 plus the payout.
  Ok("pref set Coins int 1000");
  Ok("call DailyRewards.Claim");
  EXPECT_EQ(Value("DailyRewards.lastClaimedDay"), claimed);
  EXPECT_EQ(Pref("Coins"), c.coins);
}

// Day 3 pays 300 in place of its 50, day 7 pays 700 despite an amount of 0, day 2 pays nothing for
// an amount of 0, and day 8 pays nothing although its prize says 100.
INSTANTIATE_TEST_SUITE_P(Ads, DailyPayout,
                         ::testing::Values(PayoutCase{2, 50, 7, 1300}, PayoutCase{6, 0, 7, 1700},
                                           PayoutCase{1, 0, 7, 1000}, PayoutCase{7, 100, 8, 1000}));

// Both fields are passed on to the console's pref command, type first. An empty time is not
// written at all.
struct DamagedCase {
  const char* day;
  const char* time;
};

class DamagedCalendar : public RewardsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedCalendar, StartsTheRunAgainAtDayOneWithOneErrorLine) {
  StoreCalendarAndRelaunch(GetParam().day, GetParam().time);
  std::vector<std::string> errors;
  // Relaunch empties the log before it creates the session, so these errors come from the new
  // session reading the damaged store.
  for (const LogLine& l : TakeLog())
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("daily rewards: the stored calendar (day ", 0), 0u) << errors[0];
  EXPECT_EQ(Value("DailyRewards.day"), 1);
  // The intact times in the table lie 10,000 seconds before the test's clock, well inside the
  // one-day wait. A claim is open only because the calendar was started again.
  EXPECT_EQ(Value("DailyRewards.claimable"), true);
  EXPECT_EQ(Pref("DailyRewardsDay"), 0) << "the store is repaired";
  // A second start must find nothing to complain about, which shows that the repair was written to
  // the store and not just held in memory.
  Relaunch();
  for (const LogLine& l : TakeLog()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// Three bad days come first: past the end of the run, negative, and text in place of a number.
// Then a good day is paired with a time that is not a number, is missing, or is stored as a float.
INSTANTIATE_TEST_SUITE_P(Ads, DamagedCalendar,
                         ::testing::Values(DamagedCase{"int 12", "string 1749990000"},
                                           DamagedCase{"int -1", "string 1749990000"},
                                           DamagedCase{"string three", "string 1749990000"},
                                           DamagedCase{"int 3", "string yesterday"}, DamagedCase{"int 3", ""},
                                           DamagedCase{"int 3", "float 5"}));

// The wall clock moved around a claim, the way a player hunting free rewards would. A step sets the wall clock
// (`wall`, from the first claim's time) or lets real time pass (`real`, both clocks); then the reward is claimed if
// it can be. Every claim is counted, so the table says exactly which claims the clock games allowed.
struct ClockStep {
  // A Relaunch step does not use `seconds`, so the table gives 0 for it.
  enum Kind { Wall, Real, Relaunch } kind;
  int64_t seconds;       // Wall: the wall clock's offset from the first claim; Real: how much real time passes
  const char* timeLeft;  // before the claim attempt; "" when claimable
};

struct ClockCase {
  const char* name;
  std::vector<ClockStep> steps;
  int claims;  // after the first, made in the steps
  // Lets a failure message show the case by its name; without this GoogleTest would print the raw
  // bytes of the struct.
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class ClockGames : public RewardsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockGames, NeitherDirectionGivesAFreeClaimOrAnEndlessWait) {
  const ClockCase& c = GetParam();
  Ok("frames 1");
  // Wall steps are offsets from this moment and not from the step before, so an offset of 0 means
  // that the player has set the clock right again.
  const int64_t first = clock.now;
  Ok("call DailyRewards.Claim");
  // The claim time stored first. The stored time read after each step may be equal to it or later,
  // even when the wall clock stood far in the past.
  const std::string storedClaim = Ok("pref get DailyRewardsLastClaim")["value"].get<std::string>();
  int claims = 0;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const ClockStep& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // Leaves the steady clock alone, so the two clocks disagree about how much time has passed. A
    // Real step moves both together.
    if (step.kind == ClockStep::Wall) clock.now = first + step.seconds;
    if (step.kind == ClockStep::Real) clock.Pass(step.seconds);
    // The clock belongs to the fixture, so both of its times carry over into the new session.
    if (step.kind == ClockStep::Relaunch) Relaunch();
    Ok("frames 1");
    const bool claimable = Value("DailyRewards.claimable").get<bool>();
    EXPECT_EQ(claimable ? "" : Value("DailyRewards.timeLeft").get<std::string>(), std::string(step.timeLeft));
    const int coins = Pref("Coins");
    // Claim is called whether or not the reward is open, and a change in the coins is what counts.
    // A claim that went through during a wait would thus raise the total and fail the case.
    Ok("call DailyRewards.Claim");
    if (Pref("Coins") != coins) ++claims;
    const std::string stored = Ok("pref get DailyRewardsLastClaim")["value"].get<std::string>();
    EXPECT_GE(std::stoll(stored), std::stoll(storedClaim)) << "the stored claim time never moves back";
  }
  EXPECT_EQ(claims, c.claims);
}

constexpr int64_t kYear = 365 * kDay;
using S = ClockStep;
// In BackThenForward the wait is held at 24 hours while the clock is back. Sixty seconds after the
// claim it reads 23:59:00, 23 real hours later 00:59:00, and one more hour opens it. FarFuture
// claims at 80 years and ends on a wall clock 23 hours past that claim. By the wall clock alone an
// hour would be left, but a whole day of real time has passed, so the second claim is allowed.
INSTANTIATE_TEST_SUITE_P(Ads, ClockGames,
                         ::testing::Values(
                             // Back, then right again: the claim time stays, so the reward waits its real day.
                             ClockCase{"BackThenForward",
                                       {{S::Wall, -3 * kDay, "24:00:00"},
                                        {S::Wall, 0, "24:00:00"},
                                        {S::Wall, -3 * kDay, "24:00:00"},
                                        {S::Wall, 60, "23:59:00"},
                                        {S::Real, 23 * kHour, "00:59:00"},
                                        {S::Real, kHour, ""}},
                                       1},
                             // Forward is taken at its word (nothing else tells the time); back again, the wait is a
                             // day of real time from the claim made in the future, and a restart keeps what was waited.
                             ClockCase{"ForwardThenBack",
                                       {{S::Wall, kDay + kHour, ""},
                                        {S::Wall, 0, "24:00:00"},
                                        {S::Real, 12 * kHour, "12:00:00"},
                                        {S::Relaunch, 0, "12:00:00"},
                                        {S::Real, 12 * kHour, ""},
                                        {S::Real, kHour, "23:00:00"}},
                                       2},
                             ClockCase{"FarFuture",
                                       {{S::Wall, 80 * kYear, ""},
                                        {S::Wall, 0, "24:00:00"},
                                        {S::Wall, 80 * kYear - kHour, "24:00:00"},
                                        {S::Real, kDay, ""}},
                                       2},
                             ClockCase{"FarPast",
                                       {{S::Wall, -50 * kYear, "24:00:00"},
                                        {S::Real, 6 * kHour, "18:00:00"},
                                        {S::Relaunch, 0, "18:00:00"},
                                        {S::Real, 18 * kHour, ""},
                                        {S::Wall, 0, "24:00:00"},
                                        {S::Real, kDay, ""}},
                                       2}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST_F(RewardsTest, PayoutsAndGrantsHoldTheCoinsAtTheTopOfTheirRange) {
  Ok("frames 1");
  // The largest value of a 32-bit int. Adding day 1's 100 coins, or the 200 free coins below, must
  // stop here and not wrap to a negative number.
  Ok("pref set Coins int 2147483647");
  Ok("call DailyRewards.Claim");
  EXPECT_EQ(Pref("Coins"), INT_MAX) << "the daily payout";
  SharedMenuFields(world()).freeCoins = true;
  // Called directly with the flag set, which takes the path of a rewarded ad without playing a
  // video.
  GrantRewards(world());
  EXPECT_EQ(Pref("Coins"), INT_MAX) << "the free coins of a rewarded ad";
}

TEST_F(RewardsTest, AGiftNeverClaimedIsReadyWhateverTheClock) {
  Ok("frames 1");
  // Ten days back would mean a wait if a claim time were stored. With no claim made there is
  // nothing to measure from.
  clock.now -= 10 * kDay;
  Ok("frames 1");
  EXPECT_EQ(Value("TimedRewards.timeLeft"), "00:00:00");
}

TEST_F(RewardsTest, TheGiftsClockFollowsTheSameRules) {
  Ok("frames 1");
  Ok("call TimedRewards.Claim");
  clock.now -= kDay;
  Ok("frames 1");
  // One day back would make 28 hours by subtraction. The wait shown is one period.
  EXPECT_EQ(Value("TimedRewards.timeLeft"), "04:00:00");
  clock.now += kDay;
  Ok("frames 1");
  EXPECT_FALSE(Value("TimedRewards.ready").get<bool>()) << "back and forward again frees nothing";
  // Four hours on both clocks make a full period of real time, and that opens the gift.
  clock.Pass(4 * kHour);
  Ok("frames 1");
  EXPECT_TRUE(Value("TimedRewards.ready").get<bool>());
}

TEST_F(RewardsTest, TimedClaimsAddTheirAmountsToTheStoredTotalNegativeOnesToo) {
  Ok("frames 1");
  // Both prizes are the same, so the totals below do not depend on which of them a claim gives.
  Ok(R"(set TimedRewards.rewards [{"unit":"stars","amount":50},{"unit":"stars","amount":50}])");
  TakeTexts();
  Ok("call TimedRewards.Claim");
  // The claim writes two lines, the unit and then the amount.
  EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"stars", "50"}));
  Ok("call TimedRewards.Claim");  // not ready again yet
  // The total is still 50, so the second call neither added a prize nor failed on the console.
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 50);
  clock.now += 4 * kHour;
  Ok("frames 1");
  Ok("call TimedRewards.Claim");
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 100);
  Ok(R"(set TimedRewards.rewards [{"unit":"stars","amount":-30}])");
  clock.now += 4 * kHour;
  Ok("frames 1");
  Ok("call TimedRewards.Claim");
  // 50 + 50 - 30 = 70: a negative prize is taken off the stored total.
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 70);
}

TEST_F(RewardsTest, TheStoredTotalIsUnboundedButStaysInsideTheStoredIntegersRange) {
  // Adding 50 would give 2147483650, three more than a 32-bit int can hold, so the total stops at
  // 2147483647.
  Ok("pref set MY_REWARD_KEY int 2147483600");
  Ok("frames 1");
  Ok(R"(set TimedRewards.rewards [{"unit":"stars","amount":50}])");
  Ok("call TimedRewards.Claim");
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 2147483647);
}

TEST_F(RewardsTest, AHookEnabledAgainAndAgainHoldsOneHandlerAndADisabledHookAddsNothing) {
  Ok("frames 1");
  Ok(R"(set TimedRewards.rewards [{"unit":"stars","amount":50}])");
  auto* hook = world().FindObjectOfType<IntegrationTimedRewards>();
  ASSERT_NE(hook, nullptr);
  for (int i = 0; i < 3; ++i) {
    hook->SetEnabled(false);
    hook->SetEnabled(true);
  }
  hook->OnEnable();  // even a second enable without a disable between
  // One handler after four more enables. A second one would add the prize twice and make the total
  // below 100.
  EXPECT_EQ(TimedRewards::instance->onClaimPrize.size(), 1u);
  Ok("call TimedRewards.Claim");
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 50);
  hook->SetEnabled(false);
  // Opens the next claim. Without this the claim would be refused, and the unchanged total would
  // say nothing about the disabled hook.
  clock.now += 4 * kHour;
  Ok("frames 1");
  Ok("call TimedRewards.Claim");
  EXPECT_EQ(Pref("MY_REWARD_KEY"), 50);
}

TEST_F(RewardsTest, TheGiftOnThePanelHasItsOwnClaimAndWait) {
  EnterMenu();
  Ok("press /Canvas/MenuPanel/DailyReward");
  EXPECT_EQ(TextAt(Panel("Window/Gift/Line")), "Your gift is ready!");
  Ok("press " + Panel("Window/Gift/Open"));
  // The gift may be any of three amounts, so the test reads back what was stored and builds the
  // expected text from it.
  const int total = Pref("MY_REWARD_KEY");
  EXPECT_TRUE(total == 10 || total == 20 || total == 50) << total;
  EXPECT_EQ(TextAt(Panel("Result/Card/Amount")), "+" + std::to_string(total) + " stars");
  EXPECT_EQ(TextAt(Panel("Window/Gift/Line")), "Next gift in 04:00:00");
  EXPECT_FALSE(Interactable(Panel("Window/Gift/Open")));
  EXPECT_TRUE(Interactable(Panel("Window/Claim"))) << "the daily prize is claimed on its own";
}

}  // namespace
}  // namespace ds::test
