#pragma once
// What the course, the menu and a replay ask of the advertising. Every request returns at once; whether an ad shows
// and what it grants is the networks' business (a grant arrives later as RewardEarned, or never). Reached through
// the world: the installed networks, or the null form, which asks nothing (no networks, or requests muted).
namespace ds {

class World;

class AdRequests {
 public:
  virtual ~AdRequests() = default;
  virtual void ShowInterstitialAd() {}
  virtual void ShowRectangleBannerAd() {}
  virtual void HideRectangleBannerAd() {}
  // Set the reward's flag on the shared menu fields first.
  virtual void ShowRewardedAd() {}
};

// The world's ad requests, or the null form.
AdRequests& RequestAds(World& world);
// While muted every request goes to the null form, so a course played back from a replay asks for no ads.
void MuteAdRequests(World& world, bool muted);

}  // namespace ds
