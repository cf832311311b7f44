#pragma once
// What the player sees of the simulated ad networks: a keep-alive canvas drawn over every scene (sortOrder 1000)
// with the two banner slots (320×50 top centre, 300×250 bottom-left), the full-screen card of an interstitial or a
// rewarded video, and the consent dialog. They are ordinary UI objects, so the UI renderer draws them and a card on
// screen covers the game's buttons for the mouse and the console alike. Ads run on unscaled time: the game's time
// scale neither stops nor speeds them.
//
// Card rules: an interstitial's close button appears after its close delay; a rewarded video counts down, is
// played out at zero (the reward is earned then) and only then shows its close button; leaving it earlier (Skip,
// or Close before the end) earns nothing.
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/component.h"

namespace ds {

class Text;
class Image;

namespace ads {

enum class CardKind { Interstitial, Rewarded, Video };

// A full-screen ad as the SDK hands it to the overlay, with the SDK's hooks for what the player does.
struct AdCard {
  CardKind kind = CardKind::Interstitial;
  int creative = 0;
  bool testAd = false;
  std::string network = "Ad";  // the label in the corner
  double seconds = 3.0;        // interstitial: until the close button; videos: the length
  std::function<void()> onClicked;
  std::function<void()> onPlayedOut;  // videos: the countdown reached zero
  std::function<void(bool playedOut)> onClosed;
};

}  // namespace ads

class AdOverlay : public Component {
  DS_COMPONENT(AdOverlay)
 public:
  static Ref<AdOverlay> instance;

  // "", "interstitial", "rewarded", "video" or "consent" (read by the console and tests).
  std::string showing;
  // Seconds left on a video's countdown, or until an interstitial's close button.
  float secondsLeft = 0.0f;

  // ---- What the player presses (button bindings; the console's `ads close|finish|skip`) ----
  // Leaves the card on screen; a video not yet played out earns nothing.
  void Close();
  // Plays the card to its end: a video is played out (reward earned), an interstitial shows its close button.
  void Finish();
  // Leaves a video before its end (no reward); closes an interstitial.
  void Skip();
  void ClickAd();
  void ClickBanner(int slot);  // 0 top, 1 bottom-left
  void Consent();
  void DoNotConsent();

  // ---- For the SDKs (main thread) ----
  bool busy() const { return card_.has_value() || onAnswer_ != nullptr; }
  bool hasCard() const { return card_.has_value(); }
  // False (nothing changes) when a card or the consent dialog is already on screen.
  bool Present(ads::AdCard card);
  bool PresentConsentForm(std::function<void(ads::ConsentAnswer)> onAnswer);
  // Shows creative `creative` in a banner slot, or hides the slot.
  void SetBanner(ads::AdPosition position, bool shown, int creative, bool testAd);

  void OnDestroy() override;
  void Update() override;

 private:
  friend AdOverlay& CreateAdOverlay(World& world);
  struct BannerSlot {
    ObjectRef root;
    Ref<Text> title;
    Ref<Text> tagline;
    Ref<Text> badge;
    Ref<Image> icon;
    int creative = -1;
  };
  void PlayOut();
  void ShowSecondsLeft();
  void Answer(ads::ConsentAnswer answer);

  BannerSlot banners_[2];
  ObjectRef fullScreen_;
  ObjectRef closeButton_;
  ObjectRef skipButton_;
  ObjectRef earned_;
  ObjectRef countdownObject_;
  Ref<Text> countdown_;
  Ref<Text> label_;
  Ref<Text> title_;
  Ref<Text> tagline_;
  Ref<Image> icon_;
  Ref<Image> art_;  // the coloured plate behind the icon
  ObjectRef consentDialog_;

  std::optional<ads::AdCard> card_;
  double elapsed_ = 0.0;
  bool playedOut_ = false;
  int shownSeconds_ = -1;
  std::function<void(ads::ConsentAnswer)> onAnswer_;
  double consentElapsed_ = 0.0;
};

// Builds the overlay as a keep-alive root object "AdOverlay" of `world`, hidden parts and all.
AdOverlay& CreateAdOverlay(World& world);

}  // namespace ds
