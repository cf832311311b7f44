/*
 * Shows the simulated ads and the consent form above the game and reports what the player does
 * through callbacks. CreateAdOverlay builds the whole tree once, hidden; Present,
 * PresentConsentForm and SetBanner then only fill in and switch on its parts. Update runs the
 * clocks of the open card and form, while the buttons reach the methods through text bindings.
 * card_ holds the open ad and onAnswer_ the open form, and both are emptied before their closing
 * callbacks run.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_services.h"
#include "platform/ads/house_ads.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_navigator.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

// [SECTION] Look
constexpr Color kBackdrop{0.03f, 0.04f, 0.06f, 1.0f};
// Partly transparent, so the game still shows behind the consent form, while the ads' backdrop is
// opaque.
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.72f};
constexpr Color kPanel{0.11f, 0.13f, 0.18f, 1.0f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.10f, 0.12f, 0.16f, 1};
constexpr Color kMutedInk{0.30f, 0.33f, 0.40f, 1};
constexpr Color kLightText{0.82f, 0.86f, 0.92f, 1};
constexpr Color kGreen{0.18f, 0.72f, 0.36f, 1};
constexpr Color kGrey{0.35f, 0.38f, 0.44f, 1};
constexpr Color kAmber{1.0f, 0.76f, 0.20f, 1};
constexpr int kOverlaySortOrder = 1000;

// [SECTION] Building blocks
struct Place {
  // Heights run downwards: anchor 0 is the parent's top edge and 1 its bottom, so a part held at
  // the bottom has a negative offset. At anchor 1 with offset -48 it ends 48 above that edge.
  Vec2 anchor;
  Vec2 pivot;
  Vec2 position;
  Vec2 size;
};

// Both anchors are the same point, so the rectangle keeps its own size whatever the parent's.
GameObject& Node(GameObject& parent, std::string name, const Place& p) {
  GameObject& o = parent.CreateChild(std::move(name));
  UIRect& r = o.AddComponent<UIRect>();
  r.anchorMin = r.anchorMax = p.anchor;
  r.pivot = p.pivot;
  r.position = p.position;
  r.size = p.size;
  return o;
}

// The anchors are the parent's opposite corners, so the rectangle follows the parent's size and
// the zero size adds nothing to it.
GameObject& Stretched(GameObject& parent, std::string name) {
  GameObject& o = parent.CreateChild(std::move(name));
  UIRect& r = o.AddComponent<UIRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.size = {0, 0};
  return o;
}

// An empty sprite name leaves the image without one, as a flat colour. `raycast` decides whether
// it takes presses; decoration passes false so that the button under it gets them.
Image& Picture(GameObject& o, std::string_view sprite, Color color, bool raycast) {
  Image& i = o.AddComponent<Image>();
  if (!sprite.empty()) i.sprite = SpriteRef{Name(sprite)};
  i.color = color;
  i.raycastTarget = raycast;
  return i;
}

// A picture that keeps its proportions inside its rectangle (the creatives' icons).
Image& Icon(GameObject& o) {
  // The white tint leaves the sprite's own colours as they are.
  Image& i = Picture(o, "", kWhite, false);
  i.preserveAspect = true;
  return i;
}

// A plain rounded rectangle: small parts, where a 9-slice's borders would not fit.
Image& Rounded(GameObject& o, Color color, float radius, bool raycast) {
  Image& i = Picture(o, "", color, raycast);
  i.cornerRadius = radius;
  return i;
}

Text& Label(GameObject& o, std::string text, float size, Color color, bool bold, std::string align = "center") {
  Text& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.align = std::move(align);
  return t;
}

// A button: a tinted 9-slice with a bold caption, running `binding` when pressed.
GameObject& PushButton(GameObject& parent, std::string name, const Place& p, Color color, std::string caption,
                       float captionSize, Color captionColor, std::string binding) {
  GameObject& o = Node(parent, std::move(name), p);
  Picture(o, "button", color, true);
  o.AddComponent<Button>().onClick = {std::move(binding)};
  Label(Stretched(o, "Caption"), std::move(caption), captionSize, captionColor, true);
  return o;
}

// Does nothing when the label is gone or was never set.
void SetText(const Ref<Text>& label, std::string_view text) {
  if (Text* t = label.get()) t->text = text;
}

// May be null, so callers test the result before they use it.
ads::AdServices* Services(const Component& c) { return c.world().Service<ads::AdServices>(); }

}  // namespace

Ref<AdOverlay> AdOverlay::instance;

DS_DEFINE_COMPONENT(AdOverlay)
void AdOverlay::Describe(ClassBuilder<AdOverlay>& c) {
  // The buttons name these methods in their bindings, such as "AdOverlay.Close", so a method
  // renamed here must be renamed in CreateAdOverlay too.
  c.Instance(&AdOverlay::instance)
      .Field("showing", &AdOverlay::showing)
      .Field("secondsLeft", &AdOverlay::secondsLeft)
      .Method("Close", &AdOverlay::Close)
      .Method("Finish", &AdOverlay::Finish)
      .Method("Skip", &AdOverlay::Skip)
      .Method("ClickAd", &AdOverlay::ClickAd)
      .Method("ClickBanner", &AdOverlay::ClickBanner)
      .Method("Consent", &AdOverlay::Consent)
      .Method("DoNotConsent", &AdOverlay::DoNotConsent);
}

// [SECTION] Presenting
bool AdOverlay::Present(ads::AdCard card) {
  // A refused card is dropped without calling its callbacks; the false result is all the caller
  // gets.
  if (busy()) return false;
  const ads::HouseAd& ad = ads::HouseAdFor(card.creative);
  SetText(title_, ad.title);
  SetText(tagline_, ad.tagline);
  if (Image* i = icon_.get()) i->sprite = SpriteRef{Name(ad.sprite)};
  if (Image* i = art_.get()) i->color = Color{ad.color.r, ad.color.g, ad.color.b, 1.0f};
  SetText(label_, (card.testAd ? "Test " : "") + card.network);
  const bool video = card.kind != ads::CardKind::Interstitial;
  showing = card.kind == ads::CardKind::Interstitial ? "interstitial"
            : card.kind == ads::CardKind::Rewarded   ? "rewarded"
                                                     : "video";
  // The card is moved only after its fields have been read above, and before ShowSecondsLeft,
  // which works on card_.
  card_ = std::move(card);
  elapsed_ = 0.0;
  playedOut_ = false;
  // No real count is -1, so the first ShowSecondsLeft writes the label even if the last ad stopped
  // at the same number.
  shownSeconds_ = -1;
  // The last card may have left these parts in any state, so each is set again. A video starts
  // with its countdown and Skip; an interstitial starts with no way out until its delay has
  // passed.
  countdownObject_.SetActive(video);
  skipButton_.SetActive(video);
  closeButton_.SetActive(false);
  earned_.SetActive(false);
  ShowSecondsLeft();
  fullScreen_.SetActive(true);
  return true;
}

bool AdOverlay::PresentConsentForm(std::function<void(ads::ConsentAnswer)> onAnswer) {
  if (busy()) return false;
  // A set onAnswer_ also marks the form as open: Update and Answer do nothing without it, so the
  // caller must pass a real callback.
  onAnswer_ = std::move(onAnswer);
  consentElapsed_ = 0.0;
  showing = "consent";
  consentDialog_.SetActive(true);
  return true;
}

void AdOverlay::SetBanner(ads::AdPosition position, bool shown, int creative, bool testAd) {
  BannerSlot& slot = banners_[position == ads::AdPosition::Top ? 0 : 1];
  // The texts and icon change only when a shown banner gets another creative. A hidden one keeps
  // its old content and catches up the next time it is shown.
  if (shown && slot.creative != creative) {
    const ads::HouseAd& ad = ads::HouseAdFor(creative);
    SetText(slot.title, ad.title);
    SetText(slot.tagline, ad.tagline);
    if (Image* i = slot.icon.get()) i->sprite = SpriteRef{Name(ad.sprite)};
    slot.creative = creative;
  }
  SetText(slot.badge, testAd ? "Test Ad" : "Ad");
  slot.root.SetActive(shown);
}

// [SECTION] Per frame: countdowns, and the consent form's automatic answer
void AdOverlay::Update() {
  // Unscaled time keeps the countdowns running while the game's own time is slowed or stopped.
  const double dt = world().time().unscaledDeltaTime;
  if (card_) {
    elapsed_ += dt;
    if (card_->kind == ads::CardKind::Interstitial) {
      if (elapsed_ >= card_->seconds) closeButton_.SetActive(true);
    } else if (!playedOut_ && elapsed_ >= card_->seconds) {
      PlayOut();
    }
    // Tested again because PlayOut has run a callback by now, and ShowSecondsLeft needs a card.
    if (card_) ShowSecondsLeft();
  }
  if (onAnswer_) {
    if (ads::AdServices* s = Services(*this)) {
      // Read every frame, so an automatic answer configured while the form is already open still
      // takes effect, at once if the latency has passed.
      const ads::AdConfig config = s->config();
      consentElapsed_ += dt;
      if (config.formAnswer && consentElapsed_ >= config.primary.latency) Answer(*config.formAnswer);
    }
  }
}

// Rounds up, so 0 appears only when the time is over: 0.8 s into a 5 s video, 4.2 s are left and
// the label says 5. secondsLeft changes every frame, the label only when the whole number does.
// Needs an open card.
void AdOverlay::ShowSecondsLeft() {
  secondsLeft = static_cast<float>(std::max(0.0, card_->seconds - elapsed_));
  const int whole = static_cast<int>(std::ceil(secondsLeft));
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  if (card_->kind != ads::CardKind::Interstitial) SetText(countdown_, "Reward in " + std::to_string(whole));
}

// Ends a video's countdown once, whether it ran out or Finish cut it short. Raising elapsed_ makes
// the time left 0 in both cases: finished at 2 s of 5, it jumps to 5. playedOut_ is set before the
// callback, since Close hands it to onClosed.
void AdOverlay::PlayOut() {
  playedOut_ = true;
  elapsed_ = std::max(elapsed_, card_->seconds);
  countdownObject_.SetActive(false);
  skipButton_.SetActive(false);
  earned_.SetActive(true);
  closeButton_.SetActive(true);
  if (card_->onPlayedOut) card_->onPlayedOut();
}

// [SECTION] What the player does
void AdOverlay::Close() {
  if (!card_) return;
  // The card is taken out and the screen cleared first, so onClosed finds no open card. It gets
  // true only for a video that played out; an interstitial never sets playedOut_ and so reports
  // false.
  ads::AdCard card = std::move(*card_);
  card_.reset();
  fullScreen_.SetActive(false);
  showing.clear();
  secondsLeft = 0.0f;
  if (card.onClosed) card.onClosed(playedOut_);
}

// Jumps to the end of the wait but leaves the card open: the player, or a call to Close, still has
// to dismiss it. A second call on a video does nothing.
void AdOverlay::Finish() {
  if (!card_) return;
  if (card_->kind == ads::CardKind::Interstitial) {
    elapsed_ = std::max(elapsed_, card_->seconds);
    closeButton_.SetActive(true);
    ShowSecondsLeft();
  } else if (!playedOut_) {
    PlayOut();
    ShowSecondsLeft();
  }
}

// The Skip button is hidden once a video has played out, so a press on it closes the card with
// playedOut_ still false.
void AdOverlay::Skip() { Close(); }

// The card stays open after a click, and each click is reported.
void AdOverlay::ClickAd() {
  if (card_ && card_->onClicked) card_->onClicked();
}

// Turns the slot number back into a position, the reverse of SetBanner: 0 is the top, anything
// else the bottom left.
void AdOverlay::ClickBanner(int slot) {
  if (ads::AdServices* s = Services(*this))
    s->BannerClicked(slot == 0 ? ads::AdPosition::Top : ads::AdPosition::BottomLeft);
}

void AdOverlay::Consent() { Answer(ads::ConsentAnswer::Consent); }
void AdOverlay::DoNotConsent() { Answer(ads::ConsentAnswer::Decline); }

// Both buttons and the automatic answer end here; the first one wins, as later calls find
// onAnswer_ empty. It is cleared by hand because a moved-from std::function may still hold
// something, and the callback runs last, when the form is already down.
void AdOverlay::Answer(ads::ConsentAnswer answer) {
  if (!onAnswer_) return;
  std::function<void(ads::ConsentAnswer)> onAnswer = std::move(onAnswer_);
  onAnswer_ = nullptr;
  consentDialog_.SetActive(false);
  showing.clear();
  onAnswer(answer);
}

void AdOverlay::OnDestroy() {
  // Unregisters only itself, so an overlay that has since taken its place stays registered.
  if (ads::AdServices* s = Services(*this); s && s->overlay() == this) s->SetOverlay(nullptr);
}

// [SECTION] Building the overlay
AdOverlay& CreateAdOverlay(World& world) {
  GameObject& root = world.CreateObject("AdOverlay");
  // Keeps the overlay, and any ad on it, through a change of level.
  world.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortOrder = kOverlaySortOrder;
  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  AdOverlay::instance = Ref<AdOverlay>(&overlay);

  // Banner slots: the whole banner is the advertiser's link.
  auto banner = [&](int slot, std::string name, const Place& place, bool rectangle) {
    GameObject& o = Node(root, std::move(name), place);
    Rounded(o, kWhite, rectangle ? 14.0f : 6.0f, true);
    // The number after the space is the argument ClickBanner gets, and must be the index in
    // banners_ that SetBanner uses.
    o.AddComponent<Button>().onClick = {"AdOverlay.ClickBanner " + std::to_string(slot)};
    o.AddComponent<NoNavigation>();  // a controller's focus never lands on an ad by itself
    AdOverlay::BannerSlot& s = overlay.banners_[slot];
    s.root = o.ref();
    GameObject& badge =
        Node(o, "Badge", {{0, 0}, {0, 0}, {6, 6}, {rectangle ? 64.0f : 52.0f, rectangle ? 22.0f : 16.0f}});
    Rounded(badge, kAmber, 4.0f, false);
    s.badge = Ref<Text>(&Label(Stretched(badge, "Text"), "Ad", rectangle ? 14.0f : 11.0f, kInk, true));
    if (rectangle) {
      // Stacked from the top in a height of 250: icon 26 to 122, title 128 to 160, tagline 160 to
      // 204, then the Install part from 206 to 240.
      s.icon = Ref<Image>(&Icon(Node(o, "Icon", {{0.5f, 0}, {0.5f, 0}, {0, 26}, {96, 96}})));
      s.title = Ref<Text>(&Label(Node(o, "Title", {{0.5f, 0}, {0.5f, 0}, {0, 128}, {280, 32}}), "", 26, kInk, true));
      s.tagline =
          Ref<Text>(&Label(Node(o, "Tagline", {{0.5f, 0}, {0.5f, 0}, {0, 160}, {276, 44}}), "", 16, kMutedInk, false));
      GameObject& cta = Node(o, "Install", {{0.5f, 1}, {0.5f, 1}, {0, -10}, {160, 34}});
      Rounded(cta, kGreen, 8.0f, false);
      Label(Stretched(cta, "Caption"), "Install", 18, kWhite, true);
    } else {
      // In one row: the badge ends at 58, the icon runs from 64 to 104, and the texts from 112 to
      // 312 of the 320 across.
      s.icon = Ref<Image>(&Icon(Node(o, "Icon", {{0, 0.5f}, {0, 0.5f}, {64, 0}, {40, 40}})));
      s.title =
          Ref<Text>(&Label(Node(o, "Title", {{0, 0.5f}, {0, 0.5f}, {112, -9}, {200, 24}}), "", 18, kInk, true, "left"));
      s.tagline = Ref<Text>(
          &Label(Node(o, "Tagline", {{0, 0.5f}, {0, 0.5f}, {112, 11}, {200, 18}}), "", 11, kMutedInk, false, "left"));
    }
    o.SetActive(false);
  };
  banner(0, "TopBanner", {{0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50}}, false);
  banner(1, "RectangleBanner", {{0, 1}, {0, 1}, {0, 0}, {300, 250}}, true);

  // The full-screen card of interstitials and videos: it covers everything under it.
  GameObject& full = Stretched(root, "FullScreen");
  Picture(full, "", kBackdrop, true);
  overlay.fullScreen_ = full.ref();
  GameObject& label = Node(full, "Label", {{0, 0}, {0, 0}, {32, 28}, {300, 56}});
  Rounded(label, kAmber, 12.0f, false);
  overlay.label_ = Ref<Text>(&Label(Stretched(label, "Text"), "Ad", 28, kInk, true));
  GameObject& card = Node(full, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 640}});
  Picture(card, "card", kWhite, false);
  GameObject& art = Node(card, "Art", {{0.5f, 0}, {0.5f, 0}, {0, 48}, {236, 236}});
  // White only until Present tints it with the creative's colour.
  overlay.art_ = Ref<Image>(&Picture(art, "button_round", kWhite, false));
  overlay.icon_ = Ref<Image>(&Icon(Node(art, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150}})));
  overlay.title_ =
      Ref<Text>(&Label(Node(card, "Title", {{0.5f, 0}, {0.5f, 0}, {0, 300}, {900, 80}}), "", 64, kInk, true));
  overlay.tagline_ =
      Ref<Text>(&Label(Node(card, "Tagline", {{0.5f, 0}, {0.5f, 0}, {0, 390}, {860, 100}}), "", 34, kMutedInk, false));
  PushButton(card, "Install", {{0.5f, 1}, {0.5f, 1}, {0, -48}, {380, 104}}, kGreen, "Install", 40, kWhite,
             "AdOverlay.ClickAd");
  GameObject& countdown = Node(full, "Countdown", {{0.5f, 0}, {0.5f, 0}, {0, 36}, {600, 60}});
  overlay.countdown_ = Ref<Text>(&Label(countdown, "", 40, kWhite, true));
  overlay.countdownObject_ = countdown.ref();
  // Lies exactly where the countdown does; PlayOut hides one as it shows the other.
  GameObject& earned = Node(full, "Earned", {{0.5f, 0}, {0.5f, 0}, {0, 36}, {600, 60}});
  Label(earned, "Reward earned!", 40, kAmber, true);
  overlay.earned_ = earned.ref();
  GameObject& skip =
      PushButton(full, "Skip", {{1, 0}, {1, 0}, {-32, 28}, {200, 80}}, kGrey, "Skip", 34, kWhite, "AdOverlay.Skip");
  // Shares its place with Skip in the same way, so the two must not be active together.
  GameObject& close =
      PushButton(full, "Close", {{1, 0}, {1, 0}, {-32, 28}, {200, 80}}, kWhite, "Close", 34, kInk, "AdOverlay.Close");
  skip.SetTag("back");  // the controller's B leaves the ad as these do
  close.SetTag("back");
  overlay.skipButton_ = skip.ref();
  overlay.closeButton_ = close.ref();
  full.SetActive(false);

  // The consent form: a modal dialog.
  GameObject& dialog = Stretched(root, "ConsentDialog");
  // Takes the presses outside the panel, so they do not reach what lies behind the form.
  Picture(dialog, "", kDim, true);
  GameObject& panel = Node(dialog, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 640}});
  Rounded(panel, kPanel, 28.0f, true);
  Label(Node(panel, "Title", {{0.5f, 0}, {0.5f, 0}, {0, 48}, {1000, 80}}), "Your privacy matters", 56, kWhite, true);
  Label(Node(panel, "Body", {{0.5f, 0}, {0.5f, 0}, {0, 150}, {960, 200}}),
        "We and our advertising partners use your device identifier to choose the ads you see. Do you consent to "
        "personalised ads? Either way, the game stays free to play.",
        34, kLightText, false);
  // The two answers are equal in size and mirror each other about the middle: -480 to -20 and 20
  // to 480, with 40 between them. Neither has the "back" tag that the ad's Skip and Close carry.
  PushButton(panel, "Consent", {{0.5f, 1}, {0.5f, 1}, {-250, -56}, {460, 110}}, kGreen, "Consent", 40, kWhite,
             "AdOverlay.Consent");
  PushButton(panel, "DoNotConsent", {{0.5f, 1}, {0.5f, 1}, {250, -56}, {460, 110}}, kGrey, "Do not consent", 40, kWhite,
             "AdOverlay.DoNotConsent");
  overlay.consentDialog_ = dialog.ref();
  dialog.SetActive(false);
  return overlay;
}

}  // namespace ds
