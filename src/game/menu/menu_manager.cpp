/*
 * Starts the menu scene, switches its full-screen panels and keeps the price, coin and volume
 * values current. Start prepares the stored values, then fills the level buttons, controls and
 * sliders from them and shows the home panel; from then on Update copies the store to the texts
 * and the sliders back to the store. Panel methods hide every panel and then show one, and the
 * exit and settings panels arrive through a delayed second step behind the loading panel. Fields
 * and methods are published by name in Describe, and delayed calls use those names.
 */
#include "game/menu/menu_manager.h"

#include <charconv>

#include "game/audio/audio_manager.h"
#include "game/menu/menu_marks.h"
#include "game/state/ad_requests.h"
#include "game/state/prefs_keys.h"
#include "game/state/progress.h"
#include "game/state/reward_grant.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace ds {
namespace {

constexpr float kCoverSeconds = 2.0f;  // the loading panel before the exit and settings panels

// Writes `value` as decimal text without allocating (the texts are rewritten every frame).
void SetNumberText(Ref<Text> label, int value) {
  Text* text = label.get();
  if (!text) return;
  // A 32-bit int needs at most 11 characters (-2147483648), so the buffer is large enough and the
  // conversion's error code is not read.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view written(digits, static_cast<size_t>(end - digits));
  // The text is assigned only when it differs, so an unchanged number leaves the label untouched.
  if (text->text != written) text->text.assign(written);
}

}  // namespace

// Empty until a menu's Start has run, so code that uses it from elsewhere has to check it first.
Ref<MenuManager> MenuManager::instance;

DS_DEFINE_COMPONENT(MenuManager)
void MenuManager::Describe(ClassBuilder<MenuManager>& c) {
  using M = MenuManager;
  // The shared fields are class-wide: they read and write the world's record, with or without a live menu
  // (`get MenuManager.levelNo` works in the course scene too).
  c.Instance(&M::instance)
      .Static("modeNo", [](World& w) -> int& { return SharedMenuFields(w).modeNo; })
      .Static("levelNo", [](World& w) -> int& { return SharedMenuFields(w).levelNo; })
      .Static("freeCoins", [](World& w) -> bool& { return SharedMenuFields(w).freeCoins; })
      .Static("skipLevel", [](World& w) -> bool& { return SharedMenuFields(w).skipLevel; })
      .Static("continueLevel", [](World& w) -> bool& { return SharedMenuFields(w).continueLevel; });
  c.Field("menuPanel", &M::menuPanel)
      .Field("garagePanel", &M::garagePanel)
      .Field("mainLevelPanel", &M::mainLevelPanel)
      .Field("modesPanel", &M::modesPanel)
      .Field("exitPanel", &M::exitPanel)
      .Field("settingPanel", &M::settingPanel)
      .Field("loadingPanel", &M::loadingPanel)
      .Field("DailyRewardPanel", &M::DailyRewardPanel)
      .Field("colorCustomizationPanel", &M::colorCustomizationPanel)
      .Field("rimCustomizationPanel", &M::rimCustomizationPanel)
      .Field("quizPanel", &M::quizPanel)
      .Field("dailyRewardTimer", &M::dailyRewardTimer)
      .Field("moreGamesLink", &M::moreGamesLink)
      .Field("rateUsLink", &M::rateUsLink)
      .Field("privacyPolicyLink", &M::privacyPolicyLink)
      .Field("ChapOneLevelButton", &M::ChapOneLevelButton)
      .Field("ChapTwoLevelButton", &M::ChapTwoLevelButton)
      .Field("ChapThreeLevelButton", &M::ChapThreeLevelButton)
      .Field("carModels", &M::carModels)
      .Field("carButtons", &M::carButtons)
      .Field("carPriceText", &M::carPriceText)
      .Field("carModelPrices", &M::carModelPrices)
      .Field("carSpecs", &M::carSpecs)
      .Field("buyButton", &M::buyButton)
      .Field("selectButton", &M::selectButton)
      .Field("colorButton", &M::colorButton)
      .Field("rimButton", &M::rimButton)
      .Field("coins", &M::coins)
      .Field("musicSlider", &M::musicSlider)
      .Field("soundSlider", &M::soundSlider)
      .Field("buttonControllers", &M::buttonControllers)
      .Field("UnSelectedControllers", &M::UnSelectedControllers)
      .Field("SelectedControllers", &M::SelectedControllers)
      .Field("equip", &M::equip)
      .Field("equipped", &M::equipped)
      .Field("buy", &M::buy)
      .Field("paintColorButtons", &M::paintColorButtons);
  // The paint and rim tables belong to `appearance`, so helpers describe them through a pointer to
  // that member.
  DescribePaintTables(c, &M::appearance);
  c.Field("rimModelBtns", &M::rimModelBtns);
  DescribeRimTables(c, &M::appearance);
  c.Field("carCounter", &M::carCounter).Field("colorCounter", &M::colorCounter);

  c.Method("LoadHome", &M::LoadHome)
      .Method("LoadGaragePanel", &M::LoadGaragePanel)
      .Method("LoadExit", &M::LoadExit)
      .Method("QuitGame", &M::QuitGame)
      .Method("LoadSetting", &M::LoadSetting)
      .Method("DailyReward", &M::DailyReward)
      .Method("FreeCoinReward", &M::FreeCoinReward)
      .Method("MoreGames", &M::MoreGames)
      .Method("RateUs", &M::RateUs)
      .Method("PrivacyPolicy", &M::PrivacyPolicy)
      .Method("OpenModesPanel", &M::OpenModesPanel)
      .Method("SelectMode", &M::SelectMode)
      .Method("ChooseLevel", &M::ChooseLevel)
      .Method("SkipLevel", &M::SkipLevel)
      .Method("SkipLevelReward", &M::SkipLevelReward)
      .Method("ChooseCarByButton", &M::ChooseCarByButton)
      .Method("BuyCar", &M::BuyCar)
      .Method("SetControlls", &M::SetControlls)
      .Method("LoadColorCustomization", &M::LoadColorCustomization)
      .Method("LoadRimCustomization", &M::LoadRimCustomization)
      .Method("PaintColors", &M::PaintColors)
      .Method("ChooseRim", &M::ChooseRim)
      .Method("BuyCustomization", &M::BuyCustomization)
      .Method("LoadGarageBackFromCustomization", &M::LoadGarageBackFromCustomization);
  // Invoke refers to LoadExitHandle, SettingHandle and LoadNextScene by these strings. A name
  // changed here must be changed in its Invoke call too.
  c.Handler("HideAllMainPanel", &M::HideAllMainPanel)
      .Handler("LoadExitHandle", &M::LoadExitHandle)
      .Handler("SettingHandle", &M::SettingHandle)
      .Handler("LevelButtonsOnStart", &M::LevelButtonsOnStart)
      .Handler("LoadNextScene", &M::LoadNextScene)
      .Handler("CarModelsSetting", &M::CarModelsSetting)
      .Handler("SetCustomizationPlayerPref", &M::SetCustomizationPlayerPref)
      .Handler("ControlsOnStart", &M::ControlsOnStart)
      .Handler("CarPaintColorOnStart", &M::CarPaintColorOnStart)
      .Handler("CarRimModelOnStart", &M::CarRimModelOnStart)
      .Handler("CarPaintColor", &M::CarPaintColor)
      .Handler("CarRimModel", &M::CarRimModel)
      .Handler("PaintColorOnStart", &M::PaintColorOnStart)
      .Handler("RimModelOnStart", &M::RimModelOnStart);
}

PrefsStore& MenuManager::prefs() const { return Prefs(*this); }

void MenuManager::LogActiveCar() const { LogInfo("ActiveCar: " + std::to_string(prefs().GetInt(keys::kActiveCar))); }

// The order matters: panels are hidden before the home panel is shown, and the store is
// initialised before the level counters, volumes and active car are read.
void MenuManager::Start() {
  ReportListLengths();
  instance = this;
  // The shared record belongs to the world and outlives any one menu, so each menu start resets
  // it.
  ResetSharedMenuFields(world());
  // A skip granted while this menu lives opens the next level's button at once; a grant in another scene finds no
  // menu to refresh.
  world().events().Subscribe<RewardEarned>(*this, [this](const RewardEarned& reward) {
    // The instance check keeps a menu that is no longer the current one from refreshing its
    // buttons.
    if (reward.kind == RewardKind::SkipLevel && instance.get() == this) LevelButtonsOnStart();
  });
  world().platform().SetKeepScreenAwake(true);
  equip.SetActive(false);
  equipped.SetActive(false);
  buy.SetActive(false);
  HideAllMainPanel();
  CarModelsSetting();
  PlayerPrefInitialization(prefs(), static_cast<int>(carModels.size()));
  LevelButtonsOnStart();
  ControlsOnStart();
  // Both sliders must be loaded before the first Update, which writes their values to the store;
  // without this the saved volumes would be replaced by whatever the sliders started with.
  if (Slider* s = soundSlider.get()) s->value = prefs().GetFloat(keys::kSoundSliderValue);
  if (Slider* s = musicSlider.get()) s->value = prefs().GetFloat(keys::kMusicSliderValue);
  menuPanel.SetActive(true);
  // carCounter counts from 1 and the stored car from 0, so car 0 gives 1. The saturating add keeps
  // a very large stored value from overflowing.
  carCounter = SaturatingAdd(prefs().GetInt(keys::kActiveCar), 1);
  NameStartingCar();
  CarPaintColorOnStart();
  CarRimModelOnStart();
}

void MenuManager::Update() {
  PrefsStore& store = prefs();
  // Turns the car number back into an index: car 1 shows carModelPrices[0]. When there is no such
  // entry, the old text stays.
  if (const int* price = At(carModelPrices, SaturatingAdd(carCounter, -1))) SetNumberText(carPriceText, *price);
  // Read from the store every frame, so coins paid elsewhere, such as by a daily reward, appear
  // without a call to the menu.
  SetNumberText(coins, store.GetInt(keys::kCoins));
  // Unchanged values cost a lookup and no disk write.
  if (const Slider* s = soundSlider.get()) store.SetFloat(keys::kSoundSliderValue, s->value);
  if (const Slider* s = musicSlider.get()) store.SetFloat(keys::kMusicSliderValue, s->value);
}

// A panel missing from this list would stay visible behind the others, so each new full-screen
// panel belongs here. The loading panel is included, so callers show theirs after this call.
void MenuManager::HideAllMainPanel() {
  for (ObjectRef panel : {menuPanel, garagePanel, mainLevelPanel, exitPanel, settingPanel, loadingPanel, modesPanel,
                          colorCustomizationPanel, rimCustomizationPanel, DailyRewardPanel, quizPanel})
    panel.SetActive(false);
}

void MenuManager::LoadHome() {
  PlaySound(world(), "BackButtonClick");
  HideAllMainPanel();
  menuPanel.SetActive(true);
  // Drops whatever car was on display in favour of the one in use. carCounter is left alone, and
  // LoadGaragePanel compares it with the active car to notice that another had been shown.
  for (ObjectRef model : carModels) model.SetActive(false);
  // If the stored index has no model, none is shown.
  if (ObjectRef* model = At(carModels, prefs().GetInt(keys::kActiveCar))) model->SetActive(true);
  RequestAds(world()).HideRectangleBannerAd();
}

void MenuManager::LoadGaragePanel() {
  PlaySound(world(), "PlayButtonClick");
  LogActiveCar();
  // The shop's three buttons start hidden on each entry to the garage.
  equip.SetActive(false);
  equipped.SetActive(false);
  buy.SetActive(false);
  // Our choice when an unowned car was left on display: the garage opens on the car in use again, so the appliers
  // below dress the car that is shown.
  if (carCounter != SaturatingAdd(prefs().GetInt(keys::kActiveCar), 1)) ShowCarInUse();
  CarPaintColorOnStart();
  CarRimModelOnStart();
  HideAllMainPanel();
  garagePanel.SetActive(true);
  RequestAds(world()).ShowInterstitialAd();
}

void MenuManager::LoadExit() {
  PlaySound(world(), "click");
  HideAllMainPanel();
  loadingPanel.SetActive(true);
  // Opening takes two steps: the loading panel covers the screen now, and LoadExitHandle replaces
  // it after kCoverSeconds.
  Invoke("LoadExitHandle", kCoverSeconds);
  RequestAds(world()).ShowInterstitialAd();
}

void MenuManager::LoadExitHandle() {
  HideAllMainPanel();
  exitPanel.SetActive(true);
  // LoadHome asks for this banner to be hidden again, so the way back from the panel should lead
  // through it.
  RequestAds(world()).ShowRectangleBannerAd();
}

void MenuManager::QuitGame() {
  PlaySound(world(), "click");
  world().platform().Quit();
}

void MenuManager::LoadSetting() {
  PlaySound(world(), "click");
  HideAllMainPanel();
  loadingPanel.SetActive(true);
  // The same two steps as LoadExit, ending in SettingHandle.
  Invoke("SettingHandle", kCoverSeconds);
  RequestAds(world()).ShowInterstitialAd();
}

void MenuManager::SettingHandle() {
  HideAllMainPanel();
  settingPanel.SetActive(true);
  RequestAds(world()).ShowRectangleBannerAd();
}

void MenuManager::DailyReward() {
  HideAllMainPanel();
  DailyRewardPanel.SetActive(true);
}

void MenuManager::FreeCoinReward() {
  // Set before the ad is requested, as SkipLevel does with skipLevel, so the flag is already there
  // when the ad ends.
  SharedMenuFields(world()).freeCoins = true;
  RequestAds(world()).ShowRewardedAd();
}

// The three links are described fields, so the address opened is the one the field holds at the
// press; the header gives only the defaults.
void MenuManager::MoreGames() { world().platform().OpenUrl(moreGamesLink); }
void MenuManager::RateUs() { world().platform().OpenUrl(rateUsLink); }
void MenuManager::PrivacyPolicy() { world().platform().OpenUrl(privacyPolicyLink); }

}  // namespace ds
