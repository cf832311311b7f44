/*
 * Shows the state of the daily calendar and the timed gift in labels, tiles and buttons, and
 * passes button presses on as claims. Update compares the version counters of both instances with
 * those last drawn and calls Redraw when either has moved. The claim methods let the instance
 * change its state first, then read it back to fill the result box. If an instance is absent, its
 * part of the panel stays as it was.
 */
#include "platform/rewards/daily_rewards_panel.h"

#include "platform/core/game_object.h"
#include "platform/rewards/daily_rewards.h"
#include "platform/rewards/timed_rewards.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

// Writes `a` + `b` into the label, reusing its storage (the wait lines change every second).
void SetLine(const Ref<Text>& label, std::string_view a, std::string_view b = {}) {
  Text* t = label.get();
  // A label that is not there is skipped, so callers need no check of their own.
  if (!t) return;
  t->text.assign(a);
  t->text.append(b);
}

void SetInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.get()) b->interactable = on;
}

}  // namespace

DS_DEFINE_COMPONENT(RewardTile)
void RewardTile::Describe(ClassBuilder<RewardTile>& c) {
  c.Field("dayText", &RewardTile::dayText)
      .Field("amountText", &RewardTile::amountText)
      .Field("icon", &RewardTile::icon)
      .Field("claimedMark", &RewardTile::claimedMark)
      .Field("todayMark", &RewardTile::todayMark);
}

DS_DEFINE_COMPONENT(DailyRewardsPanel)
void DailyRewardsPanel::Describe(ClassBuilder<DailyRewardsPanel>& c) {
  c.Field("tiles", &DailyRewardsPanel::tiles)
      .Field("claimButton", &DailyRewardsPanel::claimButton)
      .Field("statusText", &DailyRewardsPanel::statusText)
      .Field("giftButton", &DailyRewardsPanel::giftButton)
      .Field("giftText", &DailyRewardsPanel::giftText)
      .Field("resultPanel", &DailyRewardsPanel::resultPanel)
      .Field("resultText", &DailyRewardsPanel::resultText)
      .Field("resultIcon", &DailyRewardsPanel::resultIcon)
      .Method("Claim", &DailyRewardsPanel::Claim)
      .Method("ClaimGift", &DailyRewardsPanel::ClaimGift)
      .Method("CloseResult", &DailyRewardsPanel::CloseResult);
}

void DailyRewardsPanel::OnEnable() {
  resultPanel.SetActive(false);
  // Draws without comparing versions: they may not have moved since the panel was last open, and
  // then Update would draw nothing.
  Redraw();
}

void DailyRewardsPanel::Update() {
  const DailyRewards* daily = DailyRewards::instance.get();
  const TimedRewards* timed = TimedRewards::instance.get();
  if ((daily && daily->version() != dailyVersion_) || (timed && timed->version() != timedVersion_)) Redraw();
}

void DailyRewardsPanel::Redraw() {
  if (const DailyRewards* daily = DailyRewards::instance.get()) {
    // Noted here so that Update stays quiet until the next check; otherwise it would redraw every
    // frame.
    dailyVersion_ = daily->version();
    GameObject* row = tiles.get();
    for (int i = 0; row && i < row->childCount(); ++i) {
      RewardTile* tile = row->GetChild(i)->GetComponent<RewardTile>();
      // A child without a RewardTile is skipped but still uses up its day number, since the day
      // comes from the child's position.
      if (!tile) continue;
      const int d = i + 1;
      const RewardPrize* prize = daily->GetReward(d);
      if (Text* t = tile->dayText.get()) t->text = "Day " + std::to_string(d);
      // A tile beyond the last prize gets an empty amount, and its icon is left unchanged.
      if (Text* t = tile->amountText.get()) t->text = prize ? std::to_string(prize->amount) : std::string();
      if (Image* img = tile->icon.get(); img && prize) img->sprite = prize->sprite;
      const bool claimed = d <= daily->claimedDays;
      // With claimedDays 3 and day 4, tiles 1 to 3 are claimed and tile 4 is today's. With
      // claimedDays 7 and day 1, the second test keeps tile 1 from carrying both marks.
      const bool today = d == daily->day && d > daily->claimedDays;
      tile->claimedMark.SetActive(claimed);
      tile->todayMark.SetActive(today);
    }
    SetInteractable(claimButton, daily->claimable);
    if (daily->claimable) SetLine(statusText, "Your reward is ready!");
    else SetLine(statusText, "Next reward in ", daily->timeLeft);
  }
  if (const TimedRewards* timed = TimedRewards::instance.get()) {
    timedVersion_ = timed->version();
    SetInteractable(giftButton, timed->ready);
    if (timed->ready) SetLine(giftText, "Your gift is ready!");
    else SetLine(giftText, "Next gift in ", timed->timeLeft);
  }
}

void DailyRewardsPanel::Claim() {
  DailyRewards* daily = DailyRewards::instance.get();
  if (!daily || !daily->claimable) return;
  daily->Claim();
  if (daily->claimable) return;
  // Looked up by lastClaimedDay because `day` may already have moved on to the next prize.
  if (const RewardPrize* prize = daily->GetReward(daily->lastClaimedDay)) ShowResult(*prize);
  // Redraw also records the new version, so Update does not draw the same state again.
  Redraw();
}

void DailyRewardsPanel::ClaimGift() {
  TimedRewards* timed = TimedRewards::instance.get();
  if (!timed || !timed->ready) return;
  timed->Claim();
  if (timed->ready) return;
  if (const RewardPrize* prize = timed->GetReward(timed->lastIndex)) ShowResult(*prize);
  Redraw();
}

void DailyRewardsPanel::ShowResult(const RewardPrize& prize) {
  // The joined string is a temporary that lives until the call returns, which is enough because
  // SetLine copies the characters.
  SetLine(resultText, "+" + std::to_string(prize.amount) + " ", prize.unit);
  if (Image* img = resultIcon.get()) img->sprite = prize.sprite;
  // Shown last, with the text and picture already in place.
  resultPanel.SetActive(true);
}

void DailyRewardsPanel::CloseResult() { resultPanel.SetActive(false); }

}  // namespace ds
